/*
 * Computes the complex functions that are not inline. The elementary functions widen their input
 * to double, call the standard library and narrow the result, while powers go through magnitude
 * and angle. The array and matrix routines are built on the inline operations of the header.
 */
#include "compute/orvane/math/complex_math.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>

namespace {

constexpr double kNegligible = 1e-12;

std::complex<double> Widen(ComplexFloat a) { return {a.re, a.im}; }

ComplexFloat Narrow(std::complex<double> a) { return {static_cast<float>(a.real()), static_cast<float>(a.imag())}; }

float Sign(float x) {
  if (std::abs(x) < kNegligible) return 0;
  return x > 0 ? 1 : -1;
}

}  // namespace

// Widening keeps the squares in range: 1e30 + 0i gives 1e30, where the square root of
// MISTRA_abs2_c would be infinite.
float MISTRA_abs_c(ComplexFloat a) { return static_cast<float>(std::abs(Widen(a))); }
float MISTRA_angle_c(ComplexFloat a) { return static_cast<float>(std::arg(Widen(a))); }
ComplexFloat MISTRA_polar_c(float magnitude, float angle) { return MISTRA_mul_r(MISTRA_exp_r(angle), magnitude); }

ComplexFloat MISTRA_sqrt_c(ComplexFloat a) { return Narrow(std::sqrt(Widen(a))); }

ComplexFloat MISTRA_pow_c(ComplexFloat a, float exponent) {
  // The angle lies between -pi and pi, so this is the principal power: for -1 and exponent 0.5 the
  // angle pi is halved and the result is close to i.
  return MISTRA_polar_c(std::pow(MISTRA_abs_c(a), exponent), MISTRA_angle_c(a) * exponent);
}

ComplexFloat MISTRA_exp_c(ComplexFloat a) { return Narrow(std::exp(Widen(a))); }
ComplexFloat MISTRA_exp_r(float angle) { return {std::cos(angle), std::sin(angle)}; }
ComplexFloat MISTRA_log_c(ComplexFloat a) { return Narrow(std::log(Widen(a))); }
ComplexFloat MISTRA_sin_c(ComplexFloat a) { return Narrow(std::sin(Widen(a))); }
ComplexFloat MISTRA_vaz_c(ComplexFloat a) { return Narrow(std::cos(Widen(a))); }
ComplexFloat MISTRA_sinh_c(ComplexFloat a) { return Narrow(std::sinh(Widen(a))); }
ComplexFloat MISTRA_cosh_c(ComplexFloat a) { return Narrow(std::cosh(Widen(a))); }

int MISTRA_isnan_c(ComplexFloat a) { return std::isnan(a.re) || std::isnan(a.im); }
int MISTRA_isinf_c(ComplexFloat a) { return std::isinf(a.re) || std::isinf(a.im); }
ComplexFloat MISTRA_sign_c(ComplexFloat a) { return {Sign(a.re), Sign(a.im)}; }

void MISTRA_power_spectrum_calc(const ComplexFloat* bins, int count, float* power) {
  for (int i = 0; i < count; ++i) power[i] = MISTRA_abs2_c(bins[i]);
}

void MISTRA_complex_vector_mul(const ComplexFloat* a, const ComplexFloat* b, int count, ComplexFloat* out) {
  for (int i = 0; i < count; ++i) out[i] = MISTRA_mul_c(a[i], b[i]);
}

int MISTRA_inv_2x2(const ComplexFloat* m, ComplexFloat* out) {
  const ComplexFloat determinant = MISTRA_sub_c(MISTRA_mul_c(m[0], m[3]), MISTRA_mul_c(m[1], m[2]));
  // The threshold does not scale with the entries: 1e-7 times the identity has determinant 1e-14
  // and counts as singular.
  if (MISTRA_abs_c(determinant) < kNegligible) {
    out[0] = out[3] = MISTRA_one_c();
    out[1] = out[2] = MISTRA_zero_c();
    return 0;
  }
  // The adjugate is a copy, so `out` may be the same array as `m`.
  const std::array adjugate{m[3], MISTRA_neg_c(m[1]), MISTRA_neg_c(m[2]), m[0]};
  std::ranges::transform(adjugate, out, [&](ComplexFloat entry) { return MISTRA_div_c(entry, determinant); });
  return 1;
}
