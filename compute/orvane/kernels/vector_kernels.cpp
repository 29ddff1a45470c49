/*
 * The plain and SSE2 float kernels, made from the shared bodies by choosing a lane type of one
 * float or four.
 */
#include "compute/orvane/kernels/vector_kernels.h"

#include "compute/orvane/kernels/kernel_bodies.h"

using orvane::Float4;

float MISTRA_vector_energy_c(const float* x, int n) { return orvane::AddProducts(0, x, x, 0, n); }
// With n = 10, vectors cover elements 0 to 7, and the last two squares are added to the folded sum
// one by one.
float MISTRA_vector_energy_sse2(const float* x, int n) { return orvane::Energy<Float4>(x, n); }

float MISTRA_dot_mul_c(const float* a, const float* b, int n) { return orvane::AddProducts(0, a, b, 0, n); }
// The leftover products are summed apart before they are added, so the dot product of x with
// itself can differ from its energy in the last bits.
float MISTRA_dot_mul_sse2(const float* a, const float* b, int n) { return orvane::DotProduct<Float4>(a, b, n); }

// Adds to y, so the caller clears it to start a new sum. n counts bins: with n = 65, each
// partition takes 130 floats.
void MISTRA_fir_conv_cpx_c(const float* x, const float* h, int count, int n, float* y) {
  orvane::ComplexFilter<float>(x, h, count, n, y);
}

void MISTRA_fir_conv_cpx_sse2(const float* x, const float* h, int count, int n, float* y) {
  orvane::ComplexFilter<Float4>(x, h, count, n, y);
}

// Works from the last partition down: a count of 3 uses blocks 3, 2 and 1 of x, and never block 0.
void MISTRA_mul_conj_c(const float* x, const float* error, float* weights, const float* bin_step,
                       const float* partition_step, int count, int n) {
  orvane::ConjugateUpdate<float>(x, error, weights, bin_step, partition_step, count, n);
}

void MISTRA_mul_conj_sse2(const float* x, const float* error, float* weights, const float* bin_step,
                          const float* partition_step, int count, int n) {
  orvane::ConjugateUpdate<Float4>(x, error, weights, bin_step, partition_step, count, n);
}
