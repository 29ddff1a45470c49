#include "compute/orvane/kernels/kernel_bodies.h"
#include "compute/orvane/kernels/vector_kernels.h"

using orvane::Float8;

float MISTRA_vector_energy_avx(const float* x, int n) { return orvane::Energy<Float8>(x, n); }

float MISTRA_dot_mul_avx(const float* a, const float* b, int n) { return orvane::DotProduct<Float8>(a, b, n); }

void MISTRA_fir_conv_cpx_avx(const float* x, const float* h, int count, int n, float* y) {
  orvane::ComplexFilter<Float8>(x, h, count, n, y);
}

void MISTRA_mul_conj_avx(const float* x, const float* error, float* weights, const float* bin_step,
                         const float* partition_step, int count, int n) {
  orvane::ConjugateUpdate<Float8>(x, error, weights, bin_step, partition_step, count, n);
}
