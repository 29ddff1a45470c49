#pragma once

#include <cstdint>

// The innermost loops. Each is called through a pointer that starts at the plain body and that
// MISTRA_orvane_asm_init moves to the best body for the processor. No array needs to be aligned.
//
// A split-complex block is n real parts followed by n imaginary parts; a partitioned spectrum is blocks back to back.

// Switches the pointers, once per process. Whatever uses a kernel calls this when it opens, from any thread.
void MISTRA_orvane_asm_init();

// The sum of squares.
using VectorEnergyKernel = float(const float* x, int n);
extern VectorEnergyKernel* MISTRA_vector_energy;
VectorEnergyKernel MISTRA_vector_energy_c, MISTRA_vector_energy_sse2, MISTRA_vector_energy_avx;

using DotProductKernel = float(const float* a, const float* b, int n);
extern DotProductKernel* MISTRA_dot_mul;
DotProductKernel MISTRA_dot_mul_c, MISTRA_dot_mul_sse2, MISTRA_dot_mul_avx;

// y += x[p] * h[p] for each of `count` partitions.
using ComplexFilterKernel = void(const float* x, const float* h, int count, int n, float* y);
extern ComplexFilterKernel* MISTRA_fir_conv_cpx;
ComplexFilterKernel MISTRA_fir_conv_cpx_c, MISTRA_fir_conv_cpx_sse2, MISTRA_fir_conv_cpx_avx;

// weights[p] += partition_step[p] * bin_step * conj(x[p + 1]) * error, so `x` holds count + 1 partitions.
using ConjugateUpdateKernel = void(const float* x, const float* error, float* weights, const float* bin_step,
                                   const float* partition_step, int count, int n);
extern ConjugateUpdateKernel* MISTRA_mul_conj;
ConjugateUpdateKernel MISTRA_mul_conj_c, MISTRA_mul_conj_sse2, MISTRA_mul_conj_avx;

// distances[i] = the bits in which n words of `pattern` differ from history + i, for i from 0 to `count` inclusive.
using HammingProfileKernel = void(const uint32_t* pattern, const uint32_t* history, int count, int n, int* distances);
extern HammingProfileKernel* MISTRA_orvane_vector_xor_popcnt;
HammingProfileKernel MISTRA_orvane_vector_xor_popcnt_c, MISTRA_orvane_vector_xor_popcnt_sse4;

// The smallest of those distances; 65535000 for a negative count.
using HammingMinimumKernel = int(const uint32_t* pattern, const uint32_t* history, int count, int n);
extern HammingMinimumKernel* MISTRA_orvane_calc_min_bits;
HammingMinimumKernel MISTRA_orvane_calc_min_bits_c, MISTRA_orvane_calc_min_bits_sse4;
