/*
 * Predicts the far end's echo in the microphone block by block and subtracts it, with an adaptive
 * filter split into partitions and kept as spectra. A block is pre-emphasised, filtered, used to
 * update the weights and filtered again; the second error, de-emphasised, is the output. That
 * error also yields the spectrum and step sizes for the next block's update, so blocks must come
 * in order. Init must have succeeded before the first block. A reset empties the filter but keeps
 * the smoothed powers and warm-up state outside it.
 */
#include "compute/orvane/echo/block_processor.h"

#include <algorithm>
#include <cmath>

#include "compute/orvane/base/decibels.h"
#include "compute/orvane/base/pcm.h"
#include "compute/orvane/kernels/vector_kernels.h"

using orvane::Follow;

namespace {

using Processor = AecBlockProcessor;
using Bins = Processor::Bins;
using Spectrum = Processor::Spectrum;
using Block = std::array<float, Processor::kMaxBlock>;
using Window = std::array<float, Processor::kMaxSpectrum>;  // Two blocks, with room to be transformed in place.

constexpr int kFatalTrouble = 50;
constexpr float kLeastLeak = 0.005f;
constexpr float kMaxResidualShare = 0.3f;

struct Energies {
  float error_before;  // The update.
  float error;
  float estimate;
  float cross;  // Of the error and the estimate.
  float near;
  float far;
};

int BinCount(const Processor& p) { return p.block_length + 1; }
// A spectrum holds all real parts, then all imaginary parts: a block of 64 samples would give 65
// bins and a stride of 130.
int Stride(const Processor& p) { return 2 * BinCount(p); }
float* FarSpectra(Processor& p) { return &p.filter.far_spectra[p.filter.newest * Stride(p)]; }

void Forward(Processor& p, const float* samples, float* spectrum) {
  Window pairs;
  p.transform->Forward(samples, pairs.data());
  const int bins = BinCount(p);
  for (int k = 0; k < bins; ++k) {
    spectrum[k] = pairs[2 * k] * p.forward_scale;
    spectrum[bins + k] = pairs[2 * k + 1] * p.forward_scale;
  }
}

Window Inverse(Processor& p, const float* spectrum) {
  Window data;
  const int bins = BinCount(p);
  for (int k = 0; k < bins; ++k) {
    data[2 * k] = spectrum[k];
    data[2 * k + 1] = spectrum[bins + k];
  }
  // Undoes forward_scale and the gain of 2 * block_length that an unscaled transform pair has: the
  // factor is 1 at narrow rates and 1 / (2 * block_length) at wide ones.
  p.transform->Inverse(data.data(), data.data(), 1 / (p.forward_scale * 2 * p.block_length));
  return data;
}

// The spectrum of silence followed by the block.
void ForwardPadded(Processor& p, const Block& block, float* spectrum) {
  Window samples;
  std::copy_n(block.begin(), p.block_length, std::fill_n(samples.begin(), p.block_length, 0.0f));
  Forward(p, samples.data(), spectrum);
}

Bins Power(const Processor& p, const float* spectrum) {
  Bins power;
  const int bins = BinCount(p);
  for (int k = 0; k < bins; ++k) power[k] = spectrum[k] * spectrum[k] + spectrum[bins + k] * spectrum[bins + k];
  return power;
}

void Preemphasise(const Processor& p, const int16_t* in, float& memory, float* out) {
  for (int i = 0; i < p.block_length; ++i) {
    out[i] = in[i] - p.preemphasis * memory;
    memory = in[i];
  }
}

// The newest spectrum lies in front of the older ones, so the kernels can read the history as one
// run. At index 0 the run is moved up to make room: with 4 partitions, spectra 0 to 3 go to 5 to 8
// and the new one lands at 4. This spares a copy in the other blocks.
void PushFarBlock(Processor& p, const int16_t* far) {
  Processor::Filter& f = p.filter;
  float* second_half = &f.far_window[p.block_length];
  std::copy_n(second_half, p.block_length, f.far_window.begin());
  Preemphasise(p, far, f.far_memory, second_half);
  if (f.newest == 0) {
    f.newest = p.partitions + 1;
    std::copy_n(f.far_spectra.begin(), p.partitions * Stride(p), FarSpectra(p));
  }
  --f.newest;
  Forward(p, f.far_window.data(), FarSpectra(p));
}

void Cancel(Processor& p, const Block& near, Block& estimate, Block& error) {
  Spectrum spectrum{};
  MISTRA_fir_conv_cpx(FarSpectra(p), p.filter.weights.data(), p.partitions, BinCount(p), spectrum.data());
  const Window samples = Inverse(p, spectrum.data());
  for (int i = 0; i < p.block_length; ++i) {
    // The first half of the inverse is spoilt by wrap-around, as the window starts with the block
    // before; the second half is the true filter output.
    estimate[i] = samples[p.block_length + i];
    error[i] = near[i] - estimate[i];
  }
}

// Keeps a partition's response to one block, so that the convolution does not wrap around.
void Constrain(Processor& p, int partition) {
  float* weights = &p.filter.weights[partition * Stride(p)];
  Window response = Inverse(p, weights);
  std::fill_n(&response[p.block_length], p.block_length, 0.0f);
  Forward(p, response.data(), weights);
}

// The partitions that hold the most of the response adapt the fastest.
void Adapt(Processor& p) {
  constexpr float kTiny = 1e-10f;
  std::array<float, Processor::kMaxPartitions> shares{};
  float largest = 0, sum = kTiny;
  for (int j = 0; j < p.partitions; ++j) {
    shares[j] = std::sqrt(MISTRA_vector_energy(&p.filter.weights[j * Stride(p)], Stride(p)) + kTiny);
    largest = std::max(largest, shares[j]);
    sum += shares[j];
  }
  // A tenth of the largest share goes to every partition, so that weak ones still adapt. The scale
  // brings the sum to about 0.99: magnitudes 3 and 1 become 0.71 and 0.28.
  const float bonus = 0.1f * largest;
  const float scale = 0.99f / (sum + p.partitions * bonus);
  for (float& share : shares) share = (share + bonus) * scale;
  MISTRA_mul_conj(FarSpectra(p), p.filter.error_spectrum.data(), p.filter.weights.data(), p.filter.step_sizes.data(),
                  shares.data(), p.partitions, BinCount(p));
  // Partition 0 is constrained in each block and the others take turns, which saves transforms:
  // with 4 partitions the turns go 1, 2, 3. The modulus is why Init refuses fewer than 2
  // partitions.
  p.constrained = (p.constrained + 1) % (p.partitions - 1);
  Constrain(p, 0);
  Constrain(p, p.constrained + 1);
}

// An energy of 2e9 per sample means an RMS near 44700, beyond 16-bit audio. Loud input alone does
// not count, as the error must also be over six times the microphone's energy. A non-finite error
// is enough by itself.
bool Exploded(const Processor& p, const Energies& e) {
  const bool huge = std::max({e.error_before, e.estimate, e.far}) >= 2e9 * p.block_length;
  return (huge && e.error_before > 6 * (e.near + 1)) || !std::isfinite(e.error);
}

void FollowPowers(Processor& p, const Bins& error_power, const Bins& estimate_power) {
  const Bins far_power = Power(p, FarSpectra(p));
  const float weight = 0.35f / p.partitions;
  // The added 1 keeps the averages above zero, since DoubleTalkWeight and ChooseSteps divide by
  // them. More partitions mean a smaller weight and a longer memory.
  const auto follow = [weight](float& average, float value) { average = weight * value + (1 - weight) * average + 1; };
  float far_sum = 0, estimate_sum = 0;
  for (int k = 0; k < BinCount(p); ++k) {
    follow(p.far_power[k], far_power[k]);
    follow(p.error_power[k], error_power[k]);
    far_sum += far_power[k];
    estimate_sum += estimate_power[k];
  }
  follow(p.far_power_level, far_sum);
  follow(p.echo_power_level, estimate_sum);
}

// How much the error's power slows the adaptation.
float DoubleTalkWeight(Processor& p) {
  constexpr int kFreshHold = 10;
  if (p.level == Processor::kSlowLevel || p.fast_flag) {
    p.step_gain = 0.5f;
    return 0.1f;
  }
  if (p.warm_up || p.hold_count >= kFreshHold) return 1e-5f;
  return std::clamp(0.05f * p.far_power_level / p.echo_power_level, 0.001f, 0.1f);
}

// The share of the estimate that is still in the error: the regression of one's power on the other's.
float EstimateLeak(Processor& p, const Energies& e, const Bins& error_power, const Bins& estimate_power) {
  Processor::Filter& f = p.filter;
  const float block_seconds = static_cast<float>(p.block_length) / p.sample_rate;
  // Starting from 1 keeps the deviation, a divisor below, above zero even in silence.
  double covariance = 1, variance = 1;
  for (int k = 0; k < BinCount(p); ++k) {
    const double estimate_swing = estimate_power[k] - f.echo_level[k];
    covariance += (error_power[k] - f.error_level[k]) * estimate_swing;
    variance += estimate_swing * estimate_swing;
    Follow(f.error_level[k], error_power[k], block_seconds);
    Follow(f.echo_level[k], estimate_power[k], block_seconds);
  }
  // The estimate moves faster when the predicted echo is strong: energies of 10 against an error
  // of 100 give 0.2 of block_seconds, and half is the most. ChooseSteps has raised e.error to a
  // floor, so the division is sound.
  const float rate = block_seconds * std::min(2 * e.estimate / e.error, 0.5f);
  const double deviation = std::sqrt(variance);
  Follow(f.pey, covariance / deviation, rate);
  Follow(f.pyy, deviation, rate);
  f.pyy = std::max(f.pyy, 1.0f);
  // pyy is bounded first because it sets the limits for pey; the returned leak thus lies between
  // 0.005 and 1.
  f.pey = std::clamp(f.pey, kLeastLeak * f.pyy, f.pyy);
  return f.pey / f.pyy;
}

void ChooseSteps(Processor& p, Energies e, const Block& estimate) {
  Spectrum estimate_spectrum;
  ForwardPadded(p, estimate, estimate_spectrum.data());
  const Bins error_power = Power(p, p.filter.error_spectrum.data());
  const Bins estimate_power = Power(p, estimate_spectrum.data());
  FollowPowers(p, error_power, estimate_power);
  const float double_talk = DoubleTalkWeight(p);
  // Lifts a nearly silent error so that the ratios below do not blow up. `e` is a copy, so the
  // caller's energies stay as measured.
  e.error = std::max(e.error, 200.0f * p.block_length);
  const float leak = EstimateLeak(p, e, error_power, estimate_power);
  // The larger of two clues wins, up to 0.3. With leak 0.02 and energies of 1e6 for estimate and
  // error and 1e7 for the far end, the first gives 0.062; a cross term of 4e5 gives 0.16, which is
  // used.
  const float residual_share = std::min(kMaxResidualShare, std::max((3 * leak * e.estimate + 0.0002f * e.far) / e.error,
                                                                    e.cross * e.cross / (e.estimate * e.error + 1)));
  for (int k = 0; k < BinCount(p); ++k) {
    const float bin_share = std::min(leak * estimate_power[k] / (error_power[k] + 1), kMaxResidualShare);
    p.filter.step_sizes[k] =
        (0.3f * residual_share + 0.7f * bin_share) * p.step_gain / (p.error_power[k] * double_talk + p.far_power[k]);
  }
}

// Holds the filter in warm-up, with the mute armed, for as many blocks as are left. A block that
// ends in a reset does not count.
void CountDownSpeakerSwitch(Processor& p) {
  if (p.speaker_switch_countdown == 0) return;
  --p.speaker_switch_countdown;
  p.far_vad = p.far_activity_total = 0;
  p.warm_up = p.startup_mute = true;
}

}  // namespace

int MISTRA_ORVANE_Aec_Creat(AecBlockProcessor** processor) {
  if (!processor) return -1;
  MISTRA_orvane_asm_init();
  *processor = new AecBlockProcessor;
  return 0;
}

int MISTRA_ORVANE_Aec_Free(AecBlockProcessor* processor) {
  if (!processor) return -1;
  delete processor;
  return 0;
}

// Refused arguments leave the processor untouched. Narrow rates demand a block of exactly half
// kMaxBlock, while wide ones take any length up to kMaxBlock. Success discards all earlier state,
// so callers put back the flags they want to keep.
int MISTRA_ORVANE_Aec_Init(AecBlockProcessor* processor, int block_length, int partitions, int sample_rate) {
  const bool wide = sample_rate >= 32000;
  if (!processor || sample_rate <= 0 || partitions < 2 || partitions > Processor::kMaxPartitions) return -1;
  if (wide ? block_length < 1 || block_length > Processor::kMaxBlock : block_length != Processor::kMaxBlock / 2)
    return -1;
  *processor = {};
  processor->block_length = block_length;
  processor->partitions = partitions;
  processor->sample_rate = sample_rate;
  processor->preemphasis = wide ? 0.5f : 0.9f;
  processor->forward_scale = wide ? 1 : 0.5f / block_length;
  processor->transform.emplace(2 * block_length);
  return 0;
}

void MISTRA_ORVANE_aec_reset(AecBlockProcessor* processor) {
  processor->filter = {};
  processor->far_vad = 0;
  processor->reset_request = false;
}

void MISTRA_Aec_set_reset_flag(AecBlockProcessor* processor) {
  if (processor) processor->reset_request = true;
}

void MISTRA_Aec_Set_SpeakerSwitch(AecBlockProcessor* processor) { processor->speaker_switch_countdown = 100; }

// near and far are read in full before out is written, so out may be the same buffer as either.
void MISTRA_ORVANE_Aec_ProcessBlock(AecBlockProcessor* processor, const int16_t* near, const int16_t* far,
                                    int16_t* out) {
  Processor& p = *processor;
  Processor::Filter& f = p.filter;
  const int n = p.block_length;
  if (p.reset_request) MISTRA_ORVANE_aec_reset(processor);

  Block input, estimate, error;
  Preemphasise(p, near, f.near_memory, input.data());
  PushFarBlock(p, far);
  Cancel(p, input, estimate, error);
  const float error_before = MISTRA_vector_energy(error.data(), n);
  // Uses the error spectrum and step sizes left by the block before, then the second Cancel gives
  // this block the benefit of the new weights.
  Adapt(p);
  Cancel(p, input, estimate, error);
  for (int i = 0; i < n; ++i) {
    // The memory keeps the unclipped value, so clipping one sample does not distort those after
    // it.
    f.output_memory = f.output_memory * p.preemphasis + error[i];
    out[i] = orvane::SaturateToInt16(f.output_memory);
  }
  ForwardPadded(p, error, f.error_spectrum.data());

  const Energies energies = {.error_before = error_before,
                             .error = MISTRA_vector_energy(error.data(), n),
                             .estimate = MISTRA_vector_energy(estimate.data(), n),
                             .cross = MISTRA_dot_mul(error.data(), estimate.data(), n),
                             .near = MISTRA_vector_energy(input.data(), n),
                             .far = MISTRA_vector_energy(&f.far_window[n], n)};
  if (Exploded(p, energies)) {
    // Forces the reset below in this same block, and silence replaces an output that can no longer
    // be trusted.
    f.trouble_count = kFatalTrouble;
    std::fill_n(out, n, 0);
  } else {
    // Lesser trouble must last 50 blocks in a row, as one good block sets the count back to 0.
    f.trouble_count = error_before > 100 * (energies.near + 1) ? f.trouble_count + 1 : 0;
  }
  // Leaves before ChooseSteps, so the energies of a failed block do not enter the smoothed powers,
  // which a reset keeps.
  if (f.trouble_count >= kFatalTrouble) return MISTRA_ORVANE_aec_reset(processor);

  ChooseSteps(p, energies, estimate);
  CountDownSpeakerSwitch(p);
}
