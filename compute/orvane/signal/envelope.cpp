/*
 * Splits spectra into an envelope and a residual, joins them again, and applies masks and band
 * gains. The envelope from the filter coefficients is used both to flatten a power spectrum and to
 * rebuild magnitudes, with the same frame gain needed in both directions. The mask and the
 * magnitude and phase helpers work on separate data and keep nothing between calls. Only the post
 * filter has a memory, the band energies that its caller holds.
 */
#include "compute/orvane/signal/envelope.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <numeric>

#include "compute/orvane/transforms/plans.h"

using namespace orvane;

namespace {

using Bands = std::array<float, kPostFilterBands>;

constexpr int kTransformSize = 2 * (kEnvelopeBins - 1);
constexpr int kHalfTheBands = kPostFilterBands / 2;
// These keep logarithms and quotients finite.
constexpr double kResponseFloor = 1e-12;
// A bin without power therefore comes out at 10 * log10(1e-20) = -200 dB.
constexpr double kResidualFloor = 1e-20;
constexpr float kTiltStrength = 0.28f;
constexpr float kExpansion = 0.07f;

// The gain is the base-10 logarithm of a power, hence the root: 2 means a power of 100 and an
// amplitude of 10.
double AmplitudeOf(double log_gain) { return std::sqrt(std::pow(10.0, log_gain)); }

// Grows as the lower half of the bands outweighs the upper.
float Tilt(const Bands& levels) {
  // Both sums start at 1, which keeps the quotient defined. With lower levels of 3 and upper ones
  // of 1 they are 43 and 15, giving 0.28 * sqrt(28 / 58), about 0.19.
  const float low = std::accumulate(levels.begin(), levels.begin() + kHalfTheBands, 1.0f);
  const float high = std::accumulate(levels.begin() + kHalfTheBands, levels.end(), 1.0f);
  return high >= low ? 0 : kTiltStrength * std::sqrt((low - high) / (low + high));
}

void ShapeBands(const float* previous, const Bands& current, double* coefficients) {
  Bands levels;
  // Averaging with the previous frame smooths the gains over time. Energies are not negative, so
  // levels are at least 1 and no band is attenuated.
  for (int band = 0; band < kPostFilterBands; ++band) levels[band] = 1 + (previous[band] + current[band]) / 2;
  const float slope = Tilt(levels) / kHalfTheBands;
  for (int band = 0; band < kPostFilterBands; ++band) {
    const float gain = std::pow(levels[band], kExpansion) * (1 + band * slope);
    // Only half of the boost is applied. With no tilt, a mean energy of 100 gives 101^0.07, about
    // 1.38, and so a factor of 1.19.
    for (int i = 0; i < kPostFilterBandWidth; ++i) *coefficients++ *= (gain + 1) / 2;
  }
}

}  // namespace

void MISTRA_lpc2env(const float* coefficients, double* envelope_db) {
  // The two extra floats make room for 321 complex bins, as the transform runs in place. The zeros
  // after the coefficients pad them to its full length.
  std::array<float, kTransformSize + 2> data{};
  std::copy_n(coefficients, kEnvelopeCoefficients, data.begin());
  ThreadPlan<fft::RealFft>(kTransformSize).Forward(data.data(), data.data());
  for (int k = 0; k < kEnvelopeBins - 1; ++k) {
    // The minus sign inverts the response, and the floor limits a zero of A(z) to 120 dB. The last
    // entry stays unwritten, yet the two functions below read it, so the caller has to fill it.
    envelope_db[k] = -10 * std::log10(MISTRA_abs2_c({data[2 * k], data[2 * k + 1]}) + kResponseFloor);
  }
}

void MISTRA_res_spec_gen(const double* envelope_db, const double* power, double* residual_db, double log_gain) {
  const double normaliser = std::pow(AmplitudeOf(log_gain) + kResidualFloor, -2);
  for (int k = 0; k < kEnvelopeBins; ++k) {
    // An envelope of 20 dB, a log gain of 2 and a power of 10000 give 0.01 * 0.01 * 10000 = 1, or
    // 0 dB. MISTRA_final_spec_gen turns that back into 10 * 10 = 100, the root of the power.
    residual_db[k] = 10 * std::log10(std::pow(10.0, -envelope_db[k] / 10) * normaliser * power[k] + kResidualFloor);
  }
}

void MISTRA_final_spec_gen(const double* envelope_db, const double* residual_db, double* magnitudes, double log_gain) {
  const double amplitude = AmplitudeOf(log_gain);
  for (int k = 0; k < kEnvelopeBins; ++k) {
    magnitudes[k] = std::pow(10.0, (envelope_db[k] + residual_db[k]) / 20) * amplitude;
  }
}

void MISTRA_fn_ratio_mask(const float* mask_re, const float* mask_im, float* re, float* im) {
  for (int k = 0; k < kEnvelopeBins; ++k) {
    const std::complex<double> mask(mask_re[k], mask_im[k]);
    const double magnitude = std::abs(mask);
    // Scaling by tanh(m) / m keeps the mask's phase and limits its magnitude to 1: 3 + 4i becomes
    // about 0.6 + 0.8i. A zero mask is handled apart to avoid 0 / 0.
    const double bound = magnitude > 0 ? std::tanh(magnitude) / magnitude : 0;
    const auto masked = std::complex<double>(re[k], im[k]) * mask * bound;
    re[k] = static_cast<float>(masked.real());
    im[k] = static_cast<float>(masked.imag());
  }
}

void MISTRA_csenn_compute_mag(const ComplexFloat* bins, float* magnitudes, int count) {
  for (int k = 0; k < count; ++k) magnitudes[k] = std::sqrt(MISTRA_abs2_c(bins[k]));
}

void MISTRA_csenn_compute_phase(const ComplexFloat* bins, float* phases, int last) {
  for (int k = 0; k <= last; ++k) phases[k] = std::atan2(bins[k].im, bins[k].re);
}

void MISTRA_csenn_MagPhase2cplx(const float* magnitudes, const float* phases, ComplexFloat* bins, int last) {
  for (int k = 0; k <= last; ++k) bins[k] = MISTRA_polar_c(magnitudes[k], phases[k]);
}

void MISTRA_bandenergy(const double* coefficients, float* energies) {
  for (int band = 0; band < kPostFilterBands; ++band) {
    const double* first = coefficients + band * kPostFilterBandWidth;
    const double sum = std::inner_product(first, first + kPostFilterBandWidth, first, 0.0);
    energies[band] = static_cast<float>(sum / kPostFilterBandWidth);
  }
}

void MISTRA_post_filter(float* previous_energies, double* coefficients) {
  Bands energies;
  MISTRA_bandenergy(coefficients, energies.data());
  if (std::accumulate(previous_energies, previous_energies + kPostFilterBands, 0.0f) > 0) {
    ShapeBands(previous_energies, energies, coefficients);
  }
  // These energies were measured before shaping, so one frame's boost does not build up in the
  // next. After an all-zero frame the following one passes unchanged, as at the start.
  std::ranges::copy(energies, previous_energies);
}
