#pragma once

#include <cstdint>

// Feeds the binary delay estimator: a band's bit is set when its magnitude is above its own running mean.
struct SpectrumDelayEstimator;

// Null for fewer than 43 bins.
SpectrumDelayEstimator* MISTRA_AecmaecCreateDelayEstimator(int spectrum_size, int max_delay, int lookahead);
void MISTRA_AecmaecFreeDelayEstimator(SpectrumDelayEstimator* estimator);
// These two return 0, or -1 for null. The reset keeps the running means.
int MISTRA_AecmaecInitDelayEstimator(SpectrumDelayEstimator* estimator, int sample_rate);
int MISTRA_AecmaecResetDelayEstimator(SpectrumDelayEstimator* estimator);
// Magnitudes with 0 to 15 fractional bits. Returns the delay in blocks, -2 while there is none, and -1 for a bad
// argument.
int MISTRA_AecmaecDelayEstimatorProcessFix(SpectrumDelayEstimator* estimator, const uint16_t* far_spectrum,
                                           const uint16_t* near_spectrum, int spectrum_size, int far_q, int near_q);

// The 65 magnitudes of 128 windowed samples, over 128. Returns their fractional bits.
int AecmaecTimeToFrequencyDomain(const int16_t* samples, uint16_t* magnitudes);
