/*
 * Defines a complex number as a pair of floats together with its arithmetic. The basic operations
 * are inline and take and return values, so a result can be assigned back to an operand. Division
 * is composed from the conjugate, the product and the squared magnitude, and so shares their float
 * range.
 */
#pragma once

// Single-precision complex arithmetic. It follows IEEE rules and guards nothing unless it says so.

struct ComplexFloat {
  float re;
  float im;
};

inline ComplexFloat MISTRA_init_c(float re, float im) { return {re, im}; }
inline ComplexFloat MISTRA_zero_c() { return {0, 0}; }
inline ComplexFloat MISTRA_one_c() { return {1, 0}; }
inline ComplexFloat MISTRA_conj_c(ComplexFloat a) { return {a.re, -a.im}; }
inline ComplexFloat MISTRA_neg_c(ComplexFloat a) { return {-a.re, -a.im}; }
// A component beyond about 1.8e19 overflows the float square to infinity.
inline float MISTRA_abs2_c(ComplexFloat a) { return a.re * a.re + a.im * a.im; }

inline ComplexFloat MISTRA_add_c(ComplexFloat a, ComplexFloat b) { return {a.re + b.re, a.im + b.im}; }
inline ComplexFloat MISTRA_sub_c(ComplexFloat a, ComplexFloat b) { return {a.re - b.re, a.im - b.im}; }
inline ComplexFloat MISTRA_mul_r(ComplexFloat a, float r) { return {a.re * r, a.im * r}; }
inline ComplexFloat MISTRA_div_r(ComplexFloat a, float r) { return {a.re / r, a.im / r}; }
inline ComplexFloat MISTRA_mul_c(ComplexFloat a, ComplexFloat b) {
  return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}
// Example: (1 + 2i) / (3 + 4i) is (11 + 2i) / 25, or 0.44 + 0.08i. A finite dividend over zero
// gives NaN in both parts, from 0 / 0.
inline ComplexFloat MISTRA_div_c(ComplexFloat a, ComplexFloat b) {
  return MISTRA_div_r(MISTRA_mul_c(a, MISTRA_conj_c(b)), MISTRA_abs2_c(b));
}

float MISTRA_abs_c(ComplexFloat a);
float MISTRA_angle_c(ComplexFloat a);
ComplexFloat MISTRA_polar_c(float magnitude, float angle);

ComplexFloat MISTRA_sqrt_c(ComplexFloat a);
ComplexFloat MISTRA_pow_c(ComplexFloat a, float exponent);
ComplexFloat MISTRA_exp_c(ComplexFloat a);
// e^(i * angle)
ComplexFloat MISTRA_exp_r(float angle);
ComplexFloat MISTRA_log_c(ComplexFloat a);
ComplexFloat MISTRA_sin_c(ComplexFloat a);
// The cosine.
ComplexFloat MISTRA_vaz_c(ComplexFloat a);
ComplexFloat MISTRA_sinh_c(ComplexFloat a);
ComplexFloat MISTRA_cosh_c(ComplexFloat a);

int MISTRA_isnan_c(ComplexFloat a);
int MISTRA_isinf_c(ComplexFloat a);
// The sign of each component; 0 below 1e-12.
ComplexFloat MISTRA_sign_c(ComplexFloat a);

void MISTRA_power_spectrum_calc(const ComplexFloat* bins, int count, float* power);
// `out` may be `a` or `b`, since each product is finished before its entry is written.
void MISTRA_complex_vector_mul(const ComplexFloat* a, const ComplexFloat* b, int count, ComplexFloat* out);
// Inverts a matrix given in row order and returns 1. A singular one gives the identity and 0.
int MISTRA_inv_2x2(const ComplexFloat* matrix, ComplexFloat* out);
