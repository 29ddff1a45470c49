#pragma once

#include <cstdint>

// The fixed-point stages that the fixed-ratio resampler is made of. Each takes its state, zero at the start of a
// stream, and `count` input samples. Input that does not make a whole output is dropped.

using FixedStage = void(int32_t* state, int16_t* out, const int16_t* in, int count);

// All-pass halving, quartering, doubling and quadrupling, with two state words.
FixedStage MISTRA_icm_resampler_down2, MISTRA_icm_resampler_private_down4;
FixedStage MISTRA_icm_resampler_up2, MISTRA_icm_resampler_private_up4;
// A steeper doubling, with six.
FixedStage MISTRA_icm_resampler_private_up2_HQ;
// Three to two with six state words, and three to one with eight.
FixedStage MISTRA_icm_resampler_down2_3, MISTRA_icm_resampler_down3;

// Two poles given in Q14, with two state words; the output is in Q8.
void MISTRA_icm_resampler_private_AR2(int32_t* state, int32_t* out, const int16_t* in, const int16_t* poles, int count);
// Two biquads with four state words. The coefficients: the middle numerator term of each, the two denominator terms of
// each, and the gain in Q16.
void MISTRA_icm_resampler_private_ARMA4(int32_t* state, int16_t* out, const int16_t* in, const int16_t* coefficients,
                                        int count);

namespace orvane {
// The most input samples that a stage buffers at a time: 10 ms at 48 kHz.
inline constexpr int kMaxBatch = 480;
}  // namespace orvane
