// What happens to the gain once it is per bin: the echo path's rules, the low cut, and comfort noise.

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

#include "compute/orvane/base/decibels.h"
#include "compute/orvane/suppressor/ns_state.h"

namespace orvane::ns {
namespace {

// The speech band, split where the pitch harmonics give way to the formants.
struct SpeechBins {
  // Both `split` and `end` are exclusive limits: the bin of 500 Hz belongs to the low part, the
  // bin of 4000 Hz to neither.
  explicit SpeechBins(const NsState& ns) : first(ns.Bin(150)), split(ns.Bin(500) + 1), end(ns.Bin(4000)) {}
  int first, split, end;
};

void Limit(Bins& gain, int end, float limit) {
  for (int k = 0; k < end; ++k) gain[k] = std::min(gain[k], limit);
}

// The range must hold at least one bin.
float Median(const Bins& gain, int first, int end) { return MISTRA_ORVANE_GetMedian(&gain[first], end - first); }

float InputPower(const float* power, int first, int end) {
  float sum = 0;
  for (int k = first; k < end; ++k) sum += power[k];
  return sum;
}

float OutputPower(const float* power, const Bins& gain, int first, int end) {
  float sum = 0;
  for (int k = first; k < end; ++k) sum += power[k] * gain[k] * gain[k];
  return sum;
}

// Rises at once, and falls slowly while the signal is loud.
void FollowPeak(float& peak, float power) {
  // A rise takes the new power whole. A fall moves by 0.02 of the gap while the new power is above
  // 100 reference units, and by 0.2 below that.
  Follow(peak, power, power > peak ? 1 : power <= 100 * kReferencePower ? 0.2f : 0.02f);
}

// When both ends of the speech band are shut, what is open between them is echo too.
void CapByMedian(const NsState& ns, const SpeechBins& bins, Bins& gain) {
  const auto shut = std::count_if(&gain[bins.first], &gain[bins.split], [](float g) { return g < kMinus10Db; });
  // Goes on only if at most two bins of the low part are still open.
  if (shut < bins.split - bins.first - 2) return;
  if (Median(gain, ns.Bin(3000) + 1, bins.end) >= kMinus20Db) return;
  // The cap is the median up to 1400 Hz, but it is applied from bin 0 to the end of the speech
  // band.
  Limit(gain, bins.end, Median(gain, bins.first, ns.Bin(1400) + 1));
}

void CapLowBand(NsState& ns, const SpeechBins& bins, const float* power, Bins& gain) {
  NearTalk& talk = ns.talk;
  // Both levels are means per bin, so parts of different width can be compared; the test below
  // asks for a high part 6 dB above the low one.
  FollowPeak(talk.low_floor, OutputPower(power, gain, bins.first, bins.split) / (bins.split - bins.first));
  Follow(talk.high_level, OutputPower(power, gain, bins.split, bins.end) / (bins.end - bins.split), 0.2f);
  if (ns.flags.far_talk_fast > 0 && talk.high_level >= 4 * talk.low_floor) {
    Limit(gain, bins.split, Median(gain, bins.first, bins.split));
  }
}

// The near end talks while less than 20 dB is being removed.
void DetectNearTalk(NsState& ns, const SpeechBins& bins, const float* power, const Bins& gain) {
  NearTalk& talk = ns.talk;
  FollowPeak(talk.sum_floor, InputPower(power, bins.first, bins.end));
  Follow(talk.out_level, OutputPower(power, gain, bins.first, bins.end), 0.2f);
  const bool active = talk.sum_floor <= 100 * talk.out_level;
  constexpr int kRecentFrames = 5;
  // Uses `frames_since` as the previous frame left it; it exceeds 5 after six frames without near
  // activity.
  const int patience = active ? 1 : talk.frames_since > kRecentFrames ? 10 : 20;
  // Agreement resets the count, so only an unbroken run of disagreement flips the state. Talk
  // starts on the second such frame, and ends on the 21st, or on the 11th when the near end has
  // long been inactive.
  if (active == talk.talk_state || talk.talk_count++ >= patience) {
    talk.talk_state = active;
    talk.talk_count = 0;
  }
  talk.frames_since = ns.flags.near_active ? 0 : std::min(talk.frames_since, kRecentFrames) + 1;
  // Read in the next frame, where it sets the inertia of the SNR and absence smoothing.
  talk.echo_only = talk.talk_state ? 0.8f : 1.0f;
}

void ChooseEchoMode(NsState& ns) {
  NearTalk& talk = ns.talk;
  if (ns.scene_mode == 2) {
    talk.echo_mode = 2;
  } else if (!talk.talk_state || ns.scene_mode == 0) {
    // Past this branch the near end is talking. A scene mode other than 0, 1 or 2 then leaves the
    // echo mode as it was.
    talk.echo_mode = 0;
  } else if (ns.scene_mode == 1) {
    talk.echo_mode = ns.flags.echo_hold > 0 ? 0 : 1;
  }
}

void ApplyEchoRules(NsState& ns, const float* power, Bins& gain) {
  const SpeechBins bins(ns);
  // Kept so that the caps can be undone once near talk is detected, which itself needs the capped
  // gains.
  const Bins untouched = gain;
  CapByMedian(ns, bins, gain);
  if (ns.flags.far_talk > 0) {
    for (int k = bins.split; k < ns.num_bins; ++k) {
      if (gain[k] < kMinus15Db) gain[k] = std::min(gain[k], kEchoFloorGain);
    }
  }
  CapLowBand(ns, bins, power, gain);
  DetectNearTalk(ns, bins, power, gain);
  // In scene mode 0 only the speech band is restored, and the bins from 4 kHz up keep their cuts.
  if (ns.talk.talk_state) std::copy_n(untouched.begin(), ns.scene_mode == 0 ? bins.end : ns.num_bins, gain.begin());
  ChooseEchoMode(ns);
  // Applied after the restore, so this gain holds during near talk too.
  for (int k = 0; k < ns.num_bins; ++k) gain[k] *= ns.echo.echo_bin_gain[k];
}

void CutLowFrequencies(const NsState& ns, Bins& gain) {
  if (ns.frame_ms == 20) {
    for (int k = 0; k < ns.Bin(100); ++k) gain[k] = std::min(kMinus10Db * gain[k], kMinus40Db);
  } else {
    // The two bins at each end are at least halved: 0.3 becomes 0.15, and 1 becomes 0.17.
    for (const int k : {0, 1, ns.num_bins - 2, ns.num_bins - 1}) gain[k] = std::min(0.5f * gain[k], 0.17f);
  }
}

void MeasureSuppression(NsState& ns, const float* power, const Bins& gain) {
  constexpr float kLeastDb = 0.5f;
  constexpr float kMostDb = 30;
  const std::array edges = {ns.Bin(150) + 1, ns.Bin(1500) + 1, ns.Bin(4000) + 1, ns.Bin(7000) + 1};
  // At 8 kHz the spectrum ends at 4 kHz, so the band up to 7 kHz is left out.
  const int bands = ns.sample_rate == 8000 ? 2 : 3;
  const float mean_power = MISTRA_ORVANE_ns_mean(power, edges[bands] - edges[0]);
  if (ns.flags.far_talk_fast != 0 || 2 * mean_power <= 1000 * kReferencePower) return;

  SnrStatistic& snr = ns.snr;
  float frame_db = kLeastDb;
  for (int j = 0; j < bands; ++j) {
    const float in = InputPower(power, edges[j], edges[j + 1]);
    const float out = OutputPower(power, gain, edges[j], edges[j + 1]);
    snr.snr_acc_p[j] += in;
    snr.snr_acc_pg2[j] += out;
    frame_db = std::max(frame_db, DbFromPower((in + snr.kEmpty) / (out + snr.kEmpty)));
  }
  snr.snr_ring[snr.snr_ring_idx++] = std::min(frame_db, kMostDb);
  const int size = std::ssize(snr.snr_ring);
  // Until the ring is full, `snr_improve_db` keeps the result of the previous round.
  if (snr.snr_ring_idx < size) return;

  std::ranges::sort(snr.snr_ring);
  // With a position of 0.9 and a ring of 100, this takes index 90 of the sorted values; the limit
  // keeps a position of 1 inside the ring.
  float result_db = snr.snr_ring[std::min(static_cast<int>(ns.snr_position * size), size - 1)];
  for (int j = 0; j < bands; ++j) result_db = std::max(result_db, DbFromPower(snr.snr_acc_p[j] / snr.snr_acc_pg2[j]));
  // Assigning a fresh object also clears the ring index and both accumulators, which starts the
  // next round.
  snr = {.snr_improve_db = std::min(result_db, kMostDb)};
}

// From -1 dB at 8 kHz to -10 dB at 12 kHz.
void RollOff(const NsState& ns, Bins& gain) {
  const int start = ns.Bin(8000) - 1;
  const int length = ns.Bin(12000) - 1 - start;
  for (int i = 0; i < length; ++i) {
    // Halfway the factor is about 0.604, and at the last step 0.316. Bins above 12 kHz are not
    // touched, and a gain already under the floor is raised to it.
    gain[start + i] = std::max(gain[start + i] * (0.8912509f - (i + 1) * 0.5750232f / length), kEchoFloorGain);
  }
}

// Fills the bins that were shut further than the noise alone would have been.
void AddComfortNoise(NsState& ns, const float* power, const Bins& gain, float* spectrum) {
  constexpr int kPhases = 512;
  constexpr int kPhaseBits = 7;
  static const auto kRotations = [] {
    std::array<std::complex<float>, kPhases> rotations;
    for (int t = 0; t < kPhases; ++t) rotations[t] = std::polar(1.0, -2 * std::numbers::pi * t / kPhases);
    return rotations;
  }();
  const int step = ns.sample_rate == 8000 ? 4 : ns.sample_rate == 16000 ? 2 : 1;
  const float depth = GainFromDb(ns.nr_level_db);
  for (int k = 1; k < ns.num_bins - 1; ++k) {
    const std::complex<float> rotation = kRotations[ns.comfort.cng_seed.Next(kPhaseBits) * step];
    const float level = ns.comfort.cng_psd[k];
    // Bins whose input is weaker than the comfort level, or whose gain already reaches `depth`,
    // get no noise.
    if (power[k] < level || gain[k] >= depth) continue;
    // Grows with the distance of the gain below `depth`: at a depth of 0.1, a gain of 0.02 adds
    // twice as much as one of 0.06.
    const float amplitude = std::sqrt(level) * (depth - gain[k]) * kMinus40Db;
    spectrum[2 * k] += amplitude * rotation.real();
    spectrum[2 * k + 1] += amplitude * rotation.imag();
  }
}

}  // namespace

void ShapeAndApplyGain(NsState& ns, const float* power, bool with_echo, Bins& gain, float* spectrum) {
  if (ns.detect_noisy && ns.rnn_state > 0) {
    // The copy of the spectrum without the network takes the plain gain, so this must come before
    // the echo rules and the neural merge change it.
    MISTRA_ORVANE_MultiByGain(ns.spectrum_no_nn.data(), gain.data(), ns.num_bins);
  }
  if (with_echo) ApplyEchoRules(ns, power, gain);
  if (ns.dc_suppress) CutLowFrequencies(ns, gain);
  if (ns.rnn_state == kNeuralOn) MergeNeuralGain(ns, with_echo, gain);
  // Measured before the roll-off, whose loss would otherwise count as suppression.
  MeasureSuppression(ns, power, gain);

  const bool rolls_off = ns.rolloff_enable > 0 && ns.music_mode == 0 && ns.nr_policy != -4 && ns.sample_rate > 16000;
  if (with_echo && rolls_off) RollOff(ns, gain);
  MISTRA_ORVANE_MultiByGain(spectrum, gain.data(), ns.num_bins);
  // Comes after the multiplication, which would otherwise scale the added noise down with the
  // signal.
  if (with_echo && ns.sample_rate != 44100) AddComfortNoise(ns, power, gain, spectrum);
}

}  // namespace orvane::ns
