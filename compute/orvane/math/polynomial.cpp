/*
 * Multiplies, adds, differentiates and evaluates polynomials whose entry k is the coefficient of
 * z^-k, and builds them from their roots. One coefficient rule serves values and derivatives
 * alike, for real and polar complex arguments, and the Newton functions combine these into a
 * single step for callers to repeat. Roots become factors of degree one or two that are multiplied
 * into the output one after another.
 */
#include "compute/orvane/math/polynomial.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

namespace {

template <typename Real>
std::vector<Real> Product(const Real* a, int a_length, const Real* b, int b_length) {
  std::vector<Real> product(std::max(a_length + b_length - 1, 0));
  for (int i = 0; i < a_length; ++i) {
    for (int j = 0; j < b_length; ++j) product[i + j] += a[i] * b[j];
  }
  return product;
}

template <typename Real>
void Multiply(Real* out, int* out_length, const Real* a, int a_length, const Real* b, int b_length) {
  // The product is built in its own vector before `out` is written, so `out` may be one of the
  // factors, as the root builders below need. It must hold a_length + b_length - 1 entries.
  std::ranges::copy(Product(a, a_length, b, b_length), out);
  *out_length = a_length + b_length - 1;
}

// Differentiating `times` times turns c[k] z^-k into this coefficient of z^-(k + times).
float DerivedCoefficient(const float* c, int k, int times) {
  float coefficient = c[k];
  // For k = 2 and two derivatives the factors are -2 and -3: c z^-2 becomes 6c z^-4.
  for (int i = 0; i < times; ++i) coefficient *= static_cast<float>(-(k + i));
  return coefficient;
}

float Derivative(const float* c, int degree, float x, int times) {
  float sum = 0;
  for (int k = 0; k <= degree; ++k) {
    sum += static_cast<float>(DerivedCoefficient(c, k, times) * std::pow(double{x}, -(k + times)));
  }
  return sum;
}

ComplexValue Derivative(const float* c, int degree, ComplexValue z, int times) {
  ComplexValue sum{};
  for (int k = 0; k <= degree; ++k) {
    // Powers are simple in polar form and sums in rectangular form, so each term is converted
    // before it is added.
    const ComplexValue power = MISTRA_rw2ab(MISTRA_rw_pow(z, static_cast<float>(-(k + times))));
    sum = MISTRA_ab_add(sum, MISTRA_ab_mutf(power, DerivedCoefficient(c, k, times)));
  }
  return MISTRA_ab2rw(sum);
}

void MultiplyByPair(float* out, int& length, ComplexValue root) {
  float factor[3];
  MISTRA_abroot2f_2(factor, root);
  Multiply(out, &length, out, length, factor, 3);
}

void MultiplyByRealRoot(float* out, int& length, ComplexValue root) {
  float factor[2];
  MISTRA_aroot2f(factor, root);
  Multiply(out, &length, out, length, factor, 2);
}

}  // namespace

void MISTRA_Polynomial_MUT(float* out, int* out_length, const float* a, int a_length, const float* b, int b_length) {
  Multiply(out, out_length, a, a_length, b, b_length);
}

void MISTRA_Polynomial_MUT_d(double* out, int* out_length, const double* a, int a_length, const double* b,
                             int b_length) {
  Multiply(out, out_length, a, a_length, b, b_length);
}

void MISTRA_Rational_Fraction_ADD(float* numerator, int* numerator_length, float* denominator, int* denominator_length,
                                  const float* p1, int p1_length, const float* q1, int q1_length, const float* p2,
                                  int p2_length, const float* q2, int q2_length) {
  // p1/q1 + p2/q2 is (p1 q2 + q1 p2) / (q1 q2). Both numerator products are taken before an output
  // is written, so the outputs may overwrite the inputs.
  std::vector<float> sum = Product(p1, p1_length, q2, q2_length);
  const std::vector<float> other = Product(q1, q1_length, p2, p2_length);
  // The padding goes at the end, which leaves equal powers at equal indices.
  sum.resize(std::max(sum.size(), other.size()));
  for (size_t i = 0; i < other.size(); ++i) sum[i] += other[i];

  Multiply(denominator, denominator_length, q1, q1_length, q2, q2_length);
  std::ranges::copy(sum, numerator);
  *numerator_length = static_cast<int>(sum.size());
}

void MISTRA_dfx(float* out, int degree, const float* c) {
  // Going down lets `out` be `c`: entry k + 1 has been read before it is replaced. `out` needs
  // degree + 2 entries.
  for (int k = degree; k >= 0; --k) out[k + 1] = DerivedCoefficient(c, k, 1);
  out[0] = 0;
}

float MISTRA_fx(const float* c, int degree, float x) { return Derivative(c, degree, x, 0); }
float MISTRA_fx_1(const float* c, int degree, float x) { return Derivative(c, degree, x, 1); }
float MISTRA_fx_2(const float* c, int degree, float x) { return Derivative(c, degree, x, 2); }

float MISTRA_newton(const float* c, int degree, float x) {
  const float slope = MISTRA_fx_1(c, degree, x);
  return slope == 0 ? orvane::kNoNewtonStep : x - MISTRA_fx(c, degree, x) / slope;
}

float MISTRA_newton2(const float* c, int degree, float x) {
  const float slope = MISTRA_fx_1(c, degree, x);
  const float curvature = MISTRA_fx_2(c, degree, x);
  if (curvature == 0) return orvane::kNoNewtonStep;
  // Solves f + f' d + f'' d^2 / 2 = 0 for the step d, taking the square root as positive. If the
  // parabola does not reach zero, the result is NaN.
  return x - (slope - std::sqrt(slope * slope - 2 * MISTRA_fx(c, degree, x) * curvature)) / curvature;
}

ComplexValue MISTRA_fz_rw(const float* c, int degree, ComplexValue z) { return Derivative(c, degree, z, 0); }
ComplexValue MISTRA_fz_rw_1(const float* c, int degree, ComplexValue z) { return Derivative(c, degree, z, 1); }
ComplexValue MISTRA_fz_rw_2(const float* c, int degree, ComplexValue z) { return Derivative(c, degree, z, 2); }

ComplexValue MISTRA_newton_rw(const float* c, int degree, ComplexValue z) {
  // Where the slope is zero, MISTRA_rw_div returns the dividend, so the step is the polynomial's
  // value and no marker is returned.
  const ComplexValue step = MISTRA_rw_div(MISTRA_fz_rw(c, degree, z), MISTRA_fz_rw_1(c, degree, z));
  return MISTRA_ab2rw(MISTRA_ab_sub(MISTRA_rw2ab(z), MISTRA_rw2ab(step)));
}

ComplexValue MISTRA_newton2_rw(const float* c, int degree, ComplexValue z) {
  const ComplexValue slope = MISTRA_fz_rw_1(c, degree, z);
  const ComplexValue curvature = MISTRA_fz_rw_2(c, degree, z);
  const ComplexValue cross = MISTRA_rw2ab(MISTRA_rw_mut(MISTRA_fz_rw(c, degree, z), curvature));
  const ComplexValue discriminant = MISTRA_ab_sub(MISTRA_rw2ab(MISTRA_rw_mut(slope, slope)), MISTRA_ab_mutf(cross, 2));
  const ComplexValue root = MISTRA_rw2ab(MISTRA_rw_pow(MISTRA_ab2rw(discriminant), 0.5f));
  const ComplexValue step = MISTRA_ab_div(MISTRA_ab_add(MISTRA_rw2ab(slope), root), MISTRA_rw2ab(curvature));
  return MISTRA_ab2rw(MISTRA_ab_sub(MISTRA_rw2ab(z), step));
}

void MISTRA_abroot2f_2(float* out, ComplexValue root) {
  // The root 0.5 + 0.5i and its conjugate give 1, -1, 0.5.
  out[0] = 1;
  out[1] = -2 * root.a;
  out[2] = root.a * root.a + root.b * root.b;
}

void MISTRA_aroot2f(float* out, ComplexValue root) {
  out[0] = 1;
  out[1] = -root.a;
}

void MISTRA_abroots2f(float* out, int degree, const ComplexValue* roots) {
  // The first pair is used whatever the degree, so `roots` needs at least one entry and `out` room
  // for three.
  MISTRA_abroot2f_2(out, roots[0]);
  for (int i = 1, length = 3; i < degree / 2; ++i) MultiplyByPair(out, length, roots[i]);
}

int MISTRA_zabroots2f(float* out, int degree, const ComplexValue* roots) {
  const std::span all(roots, std::max(degree, 0));
  const auto is_upper = [](const ComplexValue& root) { return root.b > 0; };
  const auto is_real = [](const ComplexValue& root) { return !(root.b > 0 || root.b < 0); };
  // Each upper root stands for its conjugate too, so 0.5 + 0.5i, 0.5 - 0.5i and 0.2 count as 2 + 1
  // = 3. A mismatch returns 0 with `out` untouched; the lower roots are not compared with the
  // upper ones.
  if (2 * std::ranges::count_if(all, is_upper) + std::ranges::count_if(all, is_real) != degree) return 0;

  out[0] = 1;
  int length = 1;
  for (const ComplexValue& root : all) {
    if (is_upper(root)) MultiplyByPair(out, length, root);
  }
  for (const ComplexValue& root : all) {
    if (is_real(root)) MultiplyByRealRoot(out, length, root);
  }
  return 1;
}
