#pragma once

// The pitch analysis of the recurrent suppressors: a whitened half-rate copy of the pitch buffer, a coarse-to-fine
// correlation search for the lag, and a check of its sub-multiples so that a doubled period is not taken for the
// true one. Lengths and periods are in full-rate samples unless a comment says otherwise.
namespace orvane::pitch {

// Halves the rate of len samples into len/2, low-passed and whitened by a fourth-order predictor.
void Downsample(const float* x, float* x_lp, int len);

// The lag (in full-rate samples, from 0 to max_pitch) at which the half-rate history y best matches the half-rate
// target x of len/2 samples; y holds (len + max_pitch)/2 samples.
int Search(const float* x, const float* y, int len, int max_pitch);

// Refines *period (full rate) on the half-rate buffer x of max_period/2 + len/2 samples, preferring a
// sub-multiple of it that correlates nearly as well, with a bias toward the previous period. Returns the pitch gain.
float RemoveDoubling(const float* x, int max_period, int min_period, int len, int* period, int previous_period,
                     float previous_gain);

}  // namespace orvane::pitch

// The whitened half-rate copy for the 32 kHz and GRU suppressors.
inline void MISTRA_orvane_gru32k_pitch_downsample(const float* x, float* x_lp, int len) {
  orvane::pitch::Downsample(x, x_lp, len);
}
