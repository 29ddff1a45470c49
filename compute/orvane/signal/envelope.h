#pragma once

#include "compute/orvane/math/complex_math.h"

// Envelopes, masks and band shaping for spectral enhancement.

namespace orvane {
inline constexpr int kEnvelopeCoefficients = 34;
inline constexpr int kEnvelopeBins = 321;  // of a 640-point transform
inline constexpr int kPostFilterBands = 28;
inline constexpr int kPostFilterBandWidth = 5;
}  // namespace orvane

// The response of the all-pole filter 1 / A(z) in dB, for every bin but the last.
void MISTRA_lpc2env(const float* coefficients, double* envelope_db);
// Whitens a power spectrum by the envelope and the frame gain 10^log_gain. The second undoes that, giving magnitudes.
void MISTRA_res_spec_gen(const double* envelope_db, const double* power, double* residual_db, double log_gain);
void MISTRA_final_spec_gen(const double* envelope_db, const double* residual_db, double* magnitudes, double log_gain);

// Multiplies the spectrum by the mask, whose magnitude first passes through tanh.
void MISTRA_fn_ratio_mask(const float* mask_re, const float* mask_im, float* re, float* im);

// These take `count` bins,
void MISTRA_csenn_compute_mag(const ComplexFloat* bins, float* magnitudes, int count);
// and these bins 0 to `last` inclusive.
void MISTRA_csenn_compute_phase(const ComplexFloat* bins, float* phases, int last);
void MISTRA_csenn_MagPhase2cplx(const float* magnitudes, const float* phases, ComplexFloat* bins, int last);

// The mean square of each band.
void MISTRA_bandenergy(const double* coefficients, float* energies);
// Expands the strong bands and brightens a dull spectrum. The energies are the state: zero before the first frame,
// which passes unchanged.
void MISTRA_post_filter(float* previous_energies, double* coefficients);
