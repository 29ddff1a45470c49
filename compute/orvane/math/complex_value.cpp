/*
 * Converts complex numbers between rectangular and polar form and computes in either one. Sums
 * need the rectangular pair, while products, quotients and powers can also be taken on magnitudes
 * and angles, so callers convert with MISTRA_ab2rw and MISTRA_rw2ab between steps.
 */
#include "compute/orvane/math/complex_value.h"

#include <cmath>
#include <numbers>

ComplexValue MISTRA_ab2rw(ComplexValue x) {
  constexpr float kPi = std::numbers::pi_v<float>;
  float angle;
  if (x.a == 0) {
    angle = x.b > 0 ? kPi / 2 : -kPi / 2;
  } else if (x.b == 0) {
    // The comparison ignores the sign of zero, so the negative real axis has the angle pi even if
    // b is -0, where atan2 would give -pi.
    angle = x.a > 0 ? 0 : kPi;
  } else {
    angle = static_cast<float>(std::atan2(double{x.b}, double{x.a}));
  }
  return {.r = MISTRA_ab_abs(x), .w = angle};
}

ComplexValue MISTRA_rw2ab(ComplexValue x) {
  const double angle = x.w;
  return {static_cast<float>(x.r * std::cos(angle)), static_cast<float>(x.r * std::sin(angle))};
}

float MISTRA_ab_abs(ComplexValue x) { return std::sqrt(x.a * x.a + x.b * x.b); }

ComplexValue MISTRA_ab_(ComplexValue x) { return {x.a, -x.b}; }

ComplexValue MISTRA_rw_(ComplexValue x) { return {.r = x.r, .w = -x.w}; }

ComplexValue MISTRA_ab_add(ComplexValue x, ComplexValue y) { return {x.a + y.a, x.b + y.b}; }

ComplexValue MISTRA_ab_sub(ComplexValue x, ComplexValue y) { return {x.a - y.a, x.b - y.b}; }

ComplexValue MISTRA_ab_mut(ComplexValue x, ComplexValue y) { return {x.a * y.a - x.b * y.b, x.b * y.a + x.a * y.b}; }

ComplexValue MISTRA_ab_mutf(ComplexValue x, float factor) { return {x.a * factor, x.b * factor}; }

// The angles are added without being wrapped into -pi to pi; the sine and cosine in MISTRA_rw2ab
// take them as they are.
ComplexValue MISTRA_rw_mut(ComplexValue x, ComplexValue y) { return {.r = x.r * y.r, .w = x.w + y.w}; }

ComplexValue MISTRA_rw_pow(ComplexValue x, float exponent) {
  return {.r = std::pow(x.r, exponent), .w = x.w * exponent};
}

ComplexValue MISTRA_ab_div(ComplexValue x, ComplexValue y) {
  constexpr double kSmallestDivisor = 1e-14;
  const float norm = y.a * y.a + y.b * y.b;
  if (std::sqrt(double{norm}) <= kSmallestDivisor) return {x.a, x.b};
  // Multiplying both sides by the conjugate of y makes the divisor the real number `norm`.
  const ComplexValue product = MISTRA_ab_mut(x, MISTRA_ab_(y));
  return {product.a / norm, product.b / norm};
}

ComplexValue MISTRA_rw_div(ComplexValue x, ComplexValue y) {
  if (y.r == 0) return {.r = x.r, .w = x.w};
  return {.r = x.r / y.r, .w = x.w - y.w};
}
