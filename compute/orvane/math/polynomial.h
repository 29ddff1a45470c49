#pragma once

#include "compute/orvane/math/complex_value.h"

// Polynomials as filters write them: entry k is the coefficient of z^-k, and degree n takes n + 1 entries.

// out = a * b, where `out` may be either factor.
void MISTRA_Polynomial_MUT(float* out, int* out_length, const float* a, int a_length, const float* b, int b_length);
void MISTRA_Polynomial_MUT_d(double* out, int* out_length, const double* a, int a_length, const double* b,
                             int b_length);

// p1/q1 + p2/q2 as one fraction.
void MISTRA_Rational_Fraction_ADD(float* numerator, int* numerator_length, float* denominator, int* denominator_length,
                                  const float* p1, int p1_length, const float* q1, int q1_length, const float* p2,
                                  int p2_length, const float* q2, int q2_length);

// The degree + 2 coefficients of the derivative with respect to z. `out` may be `c`.
void MISTRA_dfx(float* out, int degree, const float* c);

// The value and the first two derivatives on the real line.
float MISTRA_fx(const float* c, int degree, float x);
float MISTRA_fx_1(const float* c, int degree, float x);
float MISTRA_fx_2(const float* c, int degree, float x);

namespace orvane {
inline constexpr float kNoNewtonStep = -123456792.0f;
}

// One first-order or second-order step toward a root; orvane::kNoNewtonStep where its divisor is zero.
float MISTRA_newton(const float* c, int degree, float x);
float MISTRA_newton2(const float* c, int degree, float x);

// The same at a complex point. Point and result are polar.
ComplexValue MISTRA_fz_rw(const float* c, int degree, ComplexValue z);
ComplexValue MISTRA_fz_rw_1(const float* c, int degree, ComplexValue z);
ComplexValue MISTRA_fz_rw_2(const float* c, int degree, ComplexValue z);
ComplexValue MISTRA_newton_rw(const float* c, int degree, ComplexValue z);
ComplexValue MISTRA_newton2_rw(const float* c, int degree, ComplexValue z);

// From rectangular roots to coefficients with a leading 1: the quadratic of a conjugate pair, the linear factor of a
// real root, and the product of the quadratics of the first degree / 2 roots (at least one).
void MISTRA_abroot2f_2(float* out, ComplexValue root);
void MISTRA_aroot2f(float* out, ComplexValue root);
void MISTRA_abroots2f(float* out, int degree, const ComplexValue* roots);
// From all `degree` roots. Returns 1, or 0 without writing when the real roots and the pairs do not add up.
int MISTRA_zabroots2f(float* out, int degree, const ComplexValue* roots);
