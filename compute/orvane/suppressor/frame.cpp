// The suppressor's life and the road of one frame.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "compute/orvane/base/decibels.h"
#include "compute/orvane/base/denormals.h"
#include "compute/orvane/base/pcm.h"
#include "compute/orvane/suppressor/ns_state.h"
#include "compute/orvane/transforms/dsp_fft.h"

using namespace orvane;
using namespace orvane::ns;

namespace {

using Samples = std::array<float, kMaxTransform>;

constexpr int kDefaultPolicy = 3;
constexpr float kMaxLoudRatioDb = 30;
constexpr float kEchoHintDb = 6;
constexpr int kFirstNonlinearBin = 16;

// For 20 ms frames; 0 for a rate that is not served.
int TransformLength(int sample_rate) {
  switch (sample_rate) {
    case 8000:
      return 256;
    case 16000:
      return 512;
    case 32000:
    case 44100:
    case 48000:
      return 1024;
    default:
      return 0;
  }
}

// The power spectrum of the frame that ends with sample(0) to sample(frame_len - 1).
template <typename SampleAt>
Bins Analyse(NsState& ns, Framer& framer, Spectrum& spectrum, SampleAt sample) {
  Samples block, frame;
  // The framer carries samples over to the next frame, so each signal needs its own. Two signals
  // sent through one framer would be joined into one stream.
  for (int i = 0; i < ns.frame_len; ++i) block[i] = sample(i);
  MISTRA_orvane_overlap_analysis(framer.get(), block.data(), frame.data());
  ns.fft->Forward(frame.data(), spectrum.data());
  Bins power;
  MISTRA_dsp_fft_PowerSpectrum(spectrum.data(), power.data(), ns.fft_len);
  return power;
}

template <typename SampleAt>
Bins PowerOf(NsState& ns, Framer& framer, SampleAt sample) {
  Spectrum spectrum;
  return Analyse(ns, framer, spectrum, sample);
}

void Synthesise(NsState& ns, Framer& framer, const Spectrum& spectrum, int16_t* out) {
  Samples frame, block;
  ns.fft->Inverse(spectrum.data(), frame.data(), 1.0f / ns.fft_len);
  MISTRA_orvane_overlap_synthesis(framer.get(), frame.data(), block.data());
  SaturateBlock(block.data(), ns.frame_len, out);
}

// Near plus companion is the microphone before the canceller.
void MeasureCancellation(NsState& ns, const int16_t* near, const int16_t* companion) {
  int64_t near_energy = 0;
  int64_t mix_energy = 0;
  for (int i = 0; i < ns.frame_len; ++i) {
    // The sum fits an int, but its square may not: two samples of -32768 give -65536, whose square
    // is 2 to the 32nd. Hence the 64-bit type.
    const int64_t mix = near[i] + companion[i];
    near_energy += near[i] * near[i];
    mix_energy += mix * mix;
  }
  EchoEstimate& echo = ns.echo;
  // The tiny addend keeps the logarithms below finite in digital silence.
  Follow(echo.near_energy_s, near_energy + kTiny, 0.3f);
  Follow(echo.mix_energy_s, mix_energy + kTiny, 0.3f);
  echo.loud_ratio_db = std::min(kMaxLoudRatioDb, DbFromPower(echo.mix_energy_s) - DbFromPower(echo.near_energy_s));
  if (echo.loud_ratio_db < 0) {
    // A negative ratio takes hold at once and doubled, while recovery is slow. A ratio of -3 dB
    // sets the smoothed value to -6, and a following one of 10 dB lifts it only to -4.4, so the
    // echo hint drops out quickly and returns late.
    echo.loud_ratio_smooth = 2 * echo.loud_ratio_db;
  } else {
    Follow(echo.loud_ratio_smooth, echo.loud_ratio_db, 0.1f);
  }
  echo.echo_hint = echo.loud_ratio_smooth > kEchoHintDb;
}

// The canceller works below 8 kHz, and poorly near that edge: trust it less there, and mirror it into the next kHz.
void ExtendEchoUpward(const NsState& ns, Bins& echo) {
  const int edge = ns.Bin(8000) + 1;
  // The scaling must come before the mirroring, so that the mirrored bins carry the factor of ten
  // too.
  for (int k = ns.Bin(7000) + 1; k <= edge; ++k) echo[k] *= 10;
  // The reflection runs around the edge: if edge is 257, bin 258 gets at least the power of bin
  // 256, and bin 259 at least that of bin 255. A bin that is already stronger keeps its value.
  for (int j = 1; j <= ns.Bin(9000) - edge; ++j) echo[edge + j] = std::max(echo[edge + j], echo[edge - j]);
}

// The less the canceller has removed, the more distortion is assumed. A smoothed ratio of 7 dB
// gives a scale of 0.4, which becomes 0.8 in echo mode 0 and 0.4 in mode 1, but 0.12 when nld_mode
// is 2 and the echo mode is 0.
float NonlinearShare(const NsState& ns) {
  const float ratio = ns.echo.loud_ratio_smooth;
  const float scale = ratio < 0 ? 2.0f : ratio < 5 ? 0.6f : ratio < 10 ? 0.4f : 0.2f;
  const int mode = ns.talk.echo_mode;
  if (ns.nld_mode == 2) return scale * (mode == 0 ? 0.3f : 0.5f);
  if (mode == 0) return 2 * scale;
  if (mode == 1) return scale;
  return scale * (ns.flags.echo_hold != 0 ? 0.9f : 0.5f);
}

// A small loudspeaker adds harmonics that a linear filter cannot predict. Soft limiting gives the odd ones and
// rectification the even ones.
void AddNonlinearEcho(NsState& ns, const int16_t* companion, Bins& echo) {
  const Bins soft = PowerOf(ns, ns.soft_framer, [&](int i) {
    const float sample = companion[i];
    // Small samples nearly double while large ones are squeezed: 100 becomes 198, and full scale
    // becomes about 18,724.
    return 2 * static_cast<int>(INT16_MAX * sample / (2.5f * std::abs(sample) + INT16_MAX));
  });
  const Bins rectified = PowerOf(ns, ns.magnitude_framer, [&](int i) { return std::abs(companion[i]); });
  const float share = NonlinearShare(ns);
  const float upper_share = share * (ns.nld_mode == 2 ? 1 : ns.scene_mode == 0 ? 4 : 2);
  const int upper = ns.Bin(3000) + 1;
  for (int k = kFirstNonlinearBin; k < ns.num_bins; ++k) {
    // Taking the maximum, not the sum, means that a bin where the linear echo already dominates is
    // not counted twice. Bins below kFirstNonlinearBin keep the linear estimate.
    echo[k] = std::max(echo[k], (k < upper ? share : upper_share) * std::max(soft[k], rectified[k]));
  }
}

void EstimateEcho(NsState& ns, const int16_t* near, const int16_t* companion, const Bins& power) {
  // This has to run first, because NonlinearShare reads the smoothed ratio that it updates.
  MeasureCancellation(ns, near, companion);
  Bins echo = PowerOf(ns, ns.companion_framer, [&](int i) { return companion[i]; });
  if (ns.sample_rate > 16000) ExtendEchoUpward(ns, echo);

  const Bins mix = PowerOf(ns, ns.mix_framer, [&](int i) { return near[i] + companion[i]; });
  for (int k = 0; k < ns.num_bins; ++k) {
    const float added = std::max(power[k], 0.01f * kReferencePower);
    // Where the canceller has left more power than the microphone had, the gain brings the bin
    // back to the microphone's level: a mix of 25 against a power of 100 gives 0.5. Cuts stop at
    // kMinus20Db.
    ns.echo.echo_bin_gain[k] = power[k] <= mix[k] ? 1 : std::max(kMinus20Db, std::sqrt(mix[k] / added));
  }

  if (ns.nld_mode >= 1) AddNonlinearEcho(ns, companion, echo);
  // Comes after the harmonics are added, so that they are scaled by the same factor as the linear
  // echo and capped by the microphone's power.
  MISTRA_ORVANE_ResidualEchoEst(power.data(), echo.data(), ns.num_bins, &ns);
  ComfortNoise& comfort = ns.comfort;
  MISTRA_ORVANE_CNG_NoiseEst(ns.noise.smooth_psd.data(), comfort.cng_psd.data(), comfort.cng_min.data(),
                             &comfort.cng_count, ns.num_bins, &ns);
}

void KeepClassicOutput(NsState& ns, const int16_t* out) {
  if (ns.rnn_state > 0) {
    Synthesise(ns, ns.no_nn_framer, ns.spectrum_no_nn, ns.no_nn_out.data());
  } else {
    std::copy_n(out, ns.frame_len, ns.no_nn_out.begin());
  }
}

// MISTRA_ORVANE_Ns_Process and MISTRA_ORVANE_Ns_ProcessEcho call this before each frame, so a
// change of the neural state takes effect on the floor in the next frame.
void ChooseFloor(NsState& ns) { ns.nr_gain = ns.rnn_state > 0 ? GainFromDb(ns.neural_level_db) : ns.saved_nr_gain; }

}  // namespace

int MISTRA_ORVANE_NS_Proc(NsState* state, const int16_t* near, const int16_t* companion, int16_t* out, int len) {
  // A state that never went through MISTRA_ORVANE_Ns_Init has no transform and is refused. One
  // call handles exactly one frame: samples beyond frame_len are ignored.
  if (!state || !state->fft || len < state->frame_len) return -1;
  const ScopedFlushToZero flush;
  NsState& ns = *state;
  ++ns.frame_counter;

  Spectrum spectrum;
  const Bins power = Analyse(ns, ns.near_framer, spectrum, [&](int i) { return near[i]; });
  // The copy must be taken before NoiseSuppress is handed the spectrum, since KeepClassicOutput
  // builds its own signal from it later.
  if (ns.detect_noisy && ns.rnn_state > 0) ns.spectrum_no_nn = spectrum;
  MISTRA_ORVANE_NS_run_rnn_process(state, near, power.data());
  // Must precede EstimateEcho, which reads noise_psd for the echo factor and smooth_psd for the
  // comfort noise of the same frame.
  MISTRA_ORVANE_NoiseSpectrumVarEst(power.data(), ns.noise.noise_psd.data(), ns.num_bins, state);
  ns.echo.echo_hint = 0;
  if (companion) EstimateEcho(ns, near, companion, power);
  // A null echo spectrum tells NoiseSuppress that there is no companion signal; echo_psd would
  // still hold values from an earlier frame that had one.
  NoiseSuppress(power.data(), ns.noise.noise_psd.data(), companion ? ns.echo.echo_psd.data() : nullptr,
                ns.memory.speech_prob.data(), state, spectrum.data());

  Synthesise(ns, ns.near_framer, spectrum, out);
  if (ns.detect_noisy) KeepClassicOutput(ns, out);
  MISTRA_ORVANE_NS_run_rnn_report(state);
  return 0;
}

int MISTRA_ORVANE_Ns_get_version(char* buffer, int16_t length) {
  static constexpr char kVersion[] = "Ns V2.";
  // The size includes the terminating zero, so a buffer of 7 bytes is the smallest accepted.
  if (!buffer || length < std::ssize(kVersion)) return -1;
  std::memcpy(buffer, kVersion, sizeof kVersion);
  return 0;
}

int MISTRA_ORVANE_Ns_Create(NsState** state) {
  if (!state) return -1;
  *state = new NsState;
  ApplyPolicy(**state, kDefaultPolicy);
  (*state)->policy_backup = kDefaultPolicy;
  return 0;
}

int MISTRA_ORVANE_Ns_Free(NsState* state) {
  if (!state) return -1;
  delete state;
  return 0;
}

int MISTRA_ORVANE_Ns_Init(NsState* state, int sample_rate, int frame_ms) {
  const int long_transform = TransformLength(sample_rate);
  if (!state || long_transform == 0 || (frame_ms != 10 && frame_ms != 20)) return -1;
  NsState& ns = *state;
  // Must be worked out before the old frame_ms is overwritten below.
  const bool pace_changes = frame_ms != ns.frame_ms;
  // Clears only the Stream part, so settings kept elsewhere in the state, such as the chosen
  // policy, outlive a new start.
  static_cast<Stream&>(ns) = {};
  ns.sample_rate = sample_rate;
  ns.frame_ms = frame_ms;
  ns.frame_len = sample_rate * frame_ms / 1000;
  // Half the frame takes half the transform: 16000 Hz at 10 ms gives 160 samples, 256 points and
  // 129 bins.
  ns.fft_len = frame_ms == 20 ? long_transform : long_transform / 2;
  ns.num_bins = ns.fft_len / 2 + 1;
  ns.fft.emplace(ns.fft_len);
  for (Framer* framer : {&ns.near_framer, &ns.companion_framer, &ns.mix_framer, &ns.soft_framer, &ns.magnitude_framer,
                         &ns.no_nn_framer}) {
    framer->reset(MISTRA_orvane_overlap_open(ns.fft_len, ns.frame_len));
  }
  if (sample_rate == 32000) ns.resampler.reset(MISTRA_orvane_resample_open(sample_rate, 16000));
  ns.band_tables = BandTables(sample_rate);
  ApplyBandLayout(ns, 0);
  if (pace_changes) ApplyPolicy(ns, ns.nr_policy);
  ns.sub_pos = ns.sub_len;
  // The neural stage runs on 20 ms frames only, the same rule that MISTRA_ORVANE_Ns_Set_RnnMode
  // applies when it is switched on.
  if (ns.rnn_state > 0 && frame_ms != 20) ns.rnn_state = kLayoutError;
  return 0;
}

int MISTRA_ORVANE_Ns_Process(NsState* state, const int16_t* in, int16_t* out, int samples) {
  if (!state) return -1;
  ChooseFloor(*state);
  return MISTRA_ORVANE_NS_Proc(state, in, nullptr, out, samples);
}

int MISTRA_ORVANE_Ns_ProcessEcho(NsState* state, const int16_t* in, const int16_t* echo, int16_t* out, int samples,
                                 int* status) {
  if (!state || samples <= 0) return -1;
  ChooseFloor(*state);
  const int result = MISTRA_ORVANE_NS_Proc(state, in, echo, out, samples);
  // If the frame was refused, this is still the hint of an earlier one, because it is cleared only
  // after the checks; look at the result first.
  if (status) *status = state->echo.echo_hint;
  return result;
}

// Unlike MISTRA_ORVANE_Ns_Process, this leaves nr_gain as it stands, so the floor is whatever was
// set last.
int MISTRA_ORVANE_Ns_Process2(NsState* state, const int16_t* in, int16_t* out, int samples) {
  return MISTRA_ORVANE_NS_Proc(state, in, nullptr, out, samples);
}
