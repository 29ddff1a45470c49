#pragma once

// GCC 12's AVX-512 intrinsics start from undefined placeholder vectors, which -Wuninitialized reports once they are
// inlined. This header is included only by AVX-512 files, so the rest of such a file is covered too.
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include <immintrin.h>

#include "compute/vqn/layers/math/exp_body.h"
#include "compute/vqn/layers/math/log_body.h"

// Sixteen lanes of AVX-512 with fused multiply-adds. Include only from *_avx512.cpp files; see lanes.h for the
// unnamed namespace.
namespace vqn::lanes {
namespace {

struct Avx512 {
  using V = __m512;
  static constexpr int kWidth = 16;

  static V Load(const float* p) { return _mm512_loadu_ps(p); }
  static V LoadEven(const float* p) {
    const __m512i even = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
    return _mm512_permutex2var_ps(_mm512_loadu_ps(p), even, _mm512_loadu_ps(p + 16));
  }
  static void Store(float* p, V v) { _mm512_storeu_ps(p, v); }
  static V Set(float x) { return _mm512_set1_ps(x); }
  static V Zero() { return _mm512_setzero_ps(); }
  static V Add(V a, V b) { return _mm512_add_ps(a, b); }
  static V Sub(V a, V b) { return _mm512_sub_ps(a, b); }
  static V Mul(V a, V b) { return _mm512_mul_ps(a, b); }
  static V Div(V a, V b) { return _mm512_div_ps(a, b); }
  static V MulAdd(V a, V b, V c) { return _mm512_fmadd_ps(a, b, c); }
  static V Max(V a, V b) { return _mm512_max_ps(a, b); }
  static V Min(V a, V b) { return _mm512_min_ps(a, b); }
  static V IfNonNegative(V x, V a, V b) {
    return _mm512_mask_blend_ps(_mm512_cmp_ps_mask(x, Zero(), _CMP_GE_OQ), b, a);
  }
  // Through a 32-bit integer in round-to-nearest-even mode and back.
  static V Round(V x) { return _mm512_cvtepi32_ps(_mm512_cvtps_epi32(x)); }
  static V Pow2(V n) {
    __m512i bits = _mm512_slli_epi32(_mm512_cvtps_epi32(n), 23);
    return _mm512_castsi512_ps(_mm512_add_epi32(bits, _mm512_set1_epi32(0x3F800000)));
  }
  static V Exp(V x) { return ExpBody<Avx512>(x); }
  static V Log(V x) { return LogBody<Avx512>(x); }

  // Lane masks and the bit operations of the polynomial functions.
  using M = __mmask16;
  static M LessEqual(V a, V b) { return _mm512_cmp_ps_mask(a, b, _CMP_LE_OQ); }
  static M Less(V a, V b) { return _mm512_cmp_ps_mask(a, b, _CMP_LT_OQ); }
  // m ? a : b, lane by lane.
  static V Select(M m, V a, V b) { return _mm512_mask_blend_ps(m, b, a); }
  static V Bits(uint32_t bits) { return _mm512_castsi512_ps(_mm512_set1_epi32(static_cast<int>(bits))); }
  static V And(V a, V b) {
    return _mm512_castsi512_ps(_mm512_and_si512(_mm512_castps_si512(a), _mm512_castps_si512(b)));
  }
  static V Or(V a, V b) { return _mm512_castsi512_ps(_mm512_or_si512(_mm512_castps_si512(a), _mm512_castps_si512(b))); }
  // The biased exponent field as a float.
  static V ExponentField(V x) { return _mm512_cvtepi32_ps(_mm512_srli_epi32(_mm512_castps_si512(x), 23)); }
  static V Tanh(V x) {
    V r = _mm512_rcp14_ps(Add(Exp(Add(x, x)), Set(1.0f)));
    return Sub(Set(1.0f), Add(r, r));
  }
  static float Sum(V v) { return _mm512_reduce_add_ps(v); }
};

}  // namespace
}  // namespace vqn::lanes
