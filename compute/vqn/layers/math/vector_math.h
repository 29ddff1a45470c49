#pragma once

#include <immintrin.h>

#include <cstdint>

// Elementary functions on whole vector registers, for kernels that call them by name. Each is defined in the file
// of its instruction set; call one only where that set is present (vqn::VqnDevInfo).
namespace vqn {

__m256 exp256_ps(__m256 x);      // AVX2
__m256 exp256_ps_fma(__m256 x);  // AVX2 and FMA
__m512 exp512_ps(__m512 x);      // AVX-512F
// ln x; x ≤ 0 gives a NaN of all bits one, denormals and NaN the logarithm of the smallest normal.
__m256 log256_ps(__m256 x);  // AVX2
__m512 log512_ps(__m512 x);  // AVX-512F, fused multiply-adds
// No reduction beyond 32 bits: arguments past about 1.6e9 in magnitude give no useful value.
__m256 sin256_ps(__m256 x);   // AVX2
__m256 vaz256_ps(__m256 x);   // AVX2, the cosine
__m256 atan256_ps(__m256 x);  // AVX2
// ((x0 + x4) + (x2 + x6)) + ((x1 + x5) + (x3 + x7)).
float sum_f32_avx(__m256 x);
// Wraps around.
int32_t sum_i32_avx2(__m256i x);

}  // namespace vqn
