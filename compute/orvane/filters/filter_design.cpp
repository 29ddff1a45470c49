/*
 * Builds digital filter coefficients and evaluates their frequency response. The Chebyshev and
 * weighting designs form second-order analog sections, send them through ToDigital to the bilinear
 * transform, then store them side by side or multiply them into one polynomial pair. The all-pass
 * and peaking designs write digital coefficients directly. No state is kept: results go into the
 * caller's arrays, which must be large enough.
 */
#include "compute/orvane/filters/filter_design.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "compute/orvane/math/polynomial.h"

using std::numbers::pi;

namespace {

using Quadratic = std::array<double, 3>;

struct Section {
  Quadratic b, a;
};

Section ToDigital(const Section& analog) {
  Section digital;
  MISTRA_bilinear_d(analog.b.data(), analog.a.data(), digital.b.data(), digital.a.data(), 2);
  return digital;
}

template <typename Real>
void Respond(const Real* b, const Real* a, int b_last, int a_last, Real* out1, Real* out2, double frequency, int kind) {
  const std::complex<double> delay = std::polar(1.0, -2 * pi * std::min(frequency, 0.5));
  std::complex<double> numerator, denominator;
  for (int k = b_last; k >= 0; --k) numerator = numerator * delay + double{b[k]};
  // Both loops use Horner's scheme from the highest power down. a[0] is not read: the 1.0 added
  // below stands for it, so the coefficients must already be normalised. An a_last of 0 leaves the
  // numerator alone.
  for (int k = a_last; k >= 1; --k) denominator = (denominator + double{a[k]}) * delay;
  const std::complex<double> h = numerator / (denominator + 1.0);

  // Ten times the log of the squared magnitude equals twenty times the log of the magnitude. A
  // response of exactly zero gives minus infinity, and an unlisted kind leaves both outputs
  // unwritten.
  if (kind == orvane::kResponseRealImaginary) {
    *out1 = static_cast<Real>(h.real());
    *out2 = static_cast<Real>(h.imag());
  } else if (kind == orvane::kResponseMagnitudePhase || kind == orvane::kResponseDecibelsPhase) {
    *out1 = static_cast<Real>(kind == orvane::kResponseMagnitudePhase ? std::abs(h) : 10 * std::log10(std::norm(h)));
    *out2 = static_cast<Real>(std::arg(h));
  }
}

template <typename Real>
Real ResponseDb(const Real* b, const Real* a, int b_last, int a_last, Real frequency) {
  Real level, phase;
  Respond(b, a, b_last, a_last, &level, &phase, frequency, orvane::kResponseDecibelsPhase);
  return level;
}

template <typename Real>
void DesignPeak(Real* b, Real* a, Real centre, Real peak, Real width, Real edge, Real reference) {
  // With the edge gain strictly between the others, both differences have the same sign, for a
  // boost or a cut, so the root is real. Reference 1, peak 2, edge squared 2.5 and width pi/2 give
  // beta = 1, hence b[0] = 1.5, b[2] = -0.5 and a[2] = 0.
  const Real beta =
      std::tan(width / 2) * std::sqrt((edge * edge - reference * reference) / (peak * peak - edge * edge));
  a[0] = 1;
  a[1] = -2 * std::cos(centre) / (1 + beta);
  a[2] = (1 - beta) / (1 + beta);
  b[0] = (reference + peak * beta) / (1 + beta);
  b[1] = reference * a[1];
  b[2] = (reference - peak * beta) / (1 + beta);
}

enum class Weighting { kA, kC };

template <typename Real>
void DesignWeighting(Weighting curve, Real* b, Real* a, int* b_count, int* a_count, double rate) {
  // These bring each curve to 0 dB at 1 kHz.
  constexpr double kGainC = 1.0071635246276855;
  constexpr double kGainA = 1.258925437927246;
  const auto pole = [rate](double hz) { return std::tan(pi * hz / rate); };
  // The tangent pre-warps each pole for the bilinear transform. The cap keeps the top pole 20 Hz
  // below half the rate, where the tangent is still finite and positive; at 16000 Hz it sits at
  // 7980 Hz.
  const double w1 = pole(20.6), w2 = pole(107.7), w3 = pole(737.9), w4 = pole(std::min(rate / 2 - 20, 12194.0));

  std::array<double, 7> numerator{curve == Weighting::kA ? kGainA : kGainC}, denominator{1};
  *b_count = *a_count = 1;
  // The product overwrites its own first factor, so the multiplication has to work in place. Each
  // call raises a count by 2, from 1 to 5 for C and 7 for A, which just fills the arrays.
  const auto append = [&](const Section& section) {
    MISTRA_Polynomial_MUT_d(numerator.data(), b_count, numerator.data(), *b_count, section.b.data(), 3);
    MISTRA_Polynomial_MUT_d(denominator.data(), a_count, denominator.data(), *a_count, section.a.data(), 3);
  };
  // w4 * s / ((s + w1)(s + w4)), appended twice for double poles at both ends and two zeros at DC.
  // The A curve adds two more zeros at DC.
  const Section band_pass = ToDigital({.b = {0, w4, 0}, .a = {w1 * w4, w1 + w4, 1}});
  append(band_pass);
  append(band_pass);
  if (curve == Weighting::kA) append(ToDigital({.b = {0, 0, 1}, .a = {w2 * w3, w2 + w3, 1}}));
  std::copy_n(numerator.begin(), *b_count, b);
  std::copy_n(denominator.begin(), *a_count, a);
}

}  // namespace

void MISTRA_ChebyII_Lowpassc(int order, float* b, float* a, float, float stop_edge, float attenuation_db) {
  const double edge = std::tan(pi * stop_edge);
  // The attenuation must be positive: a negative one makes acosh return NaN, and zero puts the
  // analog poles on the imaginary axis.
  const double spread = std::acosh(std::pow(10.0, attenuation_db / 20.0)) / order;
  for (int k = 0; k < order / 2; ++k) {
    const double angle = (2 * k + 1) * pi / (2 * order);
    const std::complex<double> pole =
        edge / std::complex(-std::sinh(spread) * std::sin(angle), std::cosh(spread) * std::cos(angle));
    const double zero = edge / std::cos(angle);
    const double radius2 = std::norm(pole);
    // Equal constant terms in b and a give the unit gain at DC.
    const Section section =
        ToDigital({.b = {radius2, 0, radius2 / (zero * zero)}, .a = {radius2, -2 * pole.real(), 1}});
    std::ranges::copy(section.b, b + 3 * k);
    std::ranges::copy(section.a, a + 3 * k);
  }
}

void MISTRA_bilinear_d(const double* analog_b, const double* analog_a, double* b, double* a, int order) {
  if (order < 0) return;
  // The image of s^power: (1 - 1/z)^power (1 + 1/z)^(order - power).
  std::vector<double> image(order + 1, 1.0), numerator(order + 1), denominator(order + 1);
  // Starts with the binomial coefficients of (1 + 1/z)^order, such as 1 2 1 for order 2.
  for (int j = 1; j <= order; ++j) image[j] = image[j - 1] * (order - j + 1) / j;

  for (int power = 0; power <= order; ++power) {
    for (int j = 0; j <= order; ++j) {
      numerator[j] += analog_b[power] * image[j];
      denominator[j] += analog_a[power] * image[j];
    }
    // Swaps one factor (1 + 1/z) for (1 - 1/z). The multiplication runs downwards to read old
    // values, the division upwards to read new ones. For order 2, 1 2 1 becomes 1 1 -1 and then 1
    // 0 -1.
    for (int j = order; j > 0; --j) image[j] -= image[j - 1];
    for (int j = 1; j <= order; ++j) image[j] -= image[j - 1];
  }
  // Outputs are written only after the inputs have been read, so they may share arrays. The
  // divisor is the sum of the analog denominator's coefficients, which must not be zero.
  for (int j = 0; j <= order; ++j) {
    b[j] = numerator[j] / denominator[0];
    a[j] = denominator[j] / denominator[0];
  }
}

void MISTRA_Hejw(const float* b, const float* a, int b_last, int a_last, float* out1, float* out2, float frequency,
                 int kind) {
  Respond(b, a, b_last, a_last, out1, out2, frequency, kind);
}

void MISTRA_Hejwd(const double* b, const double* a, int b_last, int a_last, double* out1, double* out2,
                  double frequency, int kind) {
  Respond(b, a, b_last, a_last, out1, out2, frequency, kind);
}

float MISTRA_Aejw_dB(const float* b, const float* a, int b_last, int a_last, float frequency) {
  return ResponseDb(b, a, b_last, a_last, frequency);
}

double MISTRA_Aejw_dBd(const double* b, const double* a, int b_last, int a_last, double frequency) {
  return ResponseDb(b, a, b_last, a_last, frequency);
}

// b is a in reverse order, which makes the magnitude 1 at every frequency.
void MISTRA_FDAapfilter1(float* b, float* a, float pole) {
  a[0] = b[1] = 1;
  a[1] = b[0] = -pole;
}

float MISTRA_FDAapfilter2(float* b, float* a, float radius, float angle) {
  a[0] = b[2] = 1;
  a[1] = b[1] = -2 * radius * std::cos(angle);
  a[2] = b[0] = radius * radius;
  return a[2];
}

void MISTRA_FDAbandEQfilter_A2D(float* b, float* a, float centre, float peak_gain, float width, float edge_gain,
                                float reference_gain) {
  DesignPeak(b, a, centre, peak_gain, width, edge_gain, reference_gain);
}

void MISTRA_FDAbandEQfilter_A2D_d(double* b, double* a, double centre, double peak_gain, double width, double edge_gain,
                                  double reference_gain) {
  DesignPeak(b, a, centre, peak_gain, width, edge_gain, reference_gain);
}

void MISTRA_Cfilter_base(float* b, float* a, int* b_count, int* a_count, float rate) {
  DesignWeighting(Weighting::kC, b, a, b_count, a_count, rate);
}

void MISTRA_Afilter_base(float* b, float* a, int* b_count, int* a_count, float rate) {
  DesignWeighting(Weighting::kA, b, a, b_count, a_count, rate);
}

void MISTRA_Cfilter_base_d(double* b, double* a, int* b_count, int* a_count, double rate) {
  DesignWeighting(Weighting::kC, b, a, b_count, a_count, rate);
}

void MISTRA_Afilter_base_d(double* b, double* a, int* b_count, int* a_count, double rate) {
  DesignWeighting(Weighting::kA, b, a, b_count, a_count, rate);
}
