#pragma once

#include <immintrin.h>

#include "compute/vqn/layers/math/exp_body.h"
#include "compute/vqn/layers/math/log_body.h"

// Eight lanes of AVX2; with kFused the polynomials use fused multiply-adds. Include only from files compiled with
// AVX2 flags (*_avx2.cpp) or, for kFused, with FMA flags (*_fma.cpp). See lanes.h for the unnamed namespace.
namespace vqn::lanes {
namespace {

template <bool kFused>
struct Avx2 {
  using V = __m256;
  static constexpr int kWidth = 8;

  static V Load(const float* p) { return _mm256_loadu_ps(p); }
  static V LoadEven(const float* p) {
    __m256 pairs = _mm256_shuffle_ps(_mm256_loadu_ps(p), _mm256_loadu_ps(p + 8), _MM_SHUFFLE(2, 0, 2, 0));
    return _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(pairs), _MM_SHUFFLE(3, 1, 2, 0)));
  }
  static void Store(float* p, V v) { _mm256_storeu_ps(p, v); }
  static V Set(float x) { return _mm256_set1_ps(x); }
  static V Zero() { return _mm256_setzero_ps(); }
  static V Add(V a, V b) { return _mm256_add_ps(a, b); }
  static V Sub(V a, V b) { return _mm256_sub_ps(a, b); }
  static V Mul(V a, V b) { return _mm256_mul_ps(a, b); }
  static V Div(V a, V b) { return _mm256_div_ps(a, b); }
  static V MulAdd(V a, V b, V c) {
    if constexpr (kFused)
      return _mm256_fmadd_ps(a, b, c);
    else
      return _mm256_add_ps(_mm256_mul_ps(a, b), c);
  }
  static V Max(V a, V b) { return _mm256_max_ps(a, b); }
  static V Min(V a, V b) { return _mm256_min_ps(a, b); }
  static V IfNonNegative(V x, V a, V b) { return _mm256_blendv_ps(b, a, _mm256_cmp_ps(x, Zero(), _CMP_GE_OQ)); }
  static V Round(V x) { return _mm256_round_ps(x, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC); }
  static V Pow2(V n) {
    __m256i bits = _mm256_slli_epi32(_mm256_cvtps_epi32(n), 23);
    return _mm256_castsi256_ps(_mm256_add_epi32(bits, _mm256_set1_epi32(0x3F800000)));
  }
  static V Exp(V x) { return ExpBody<Avx2>(x); }
  static V Log(V x) { return LogBody<Avx2>(x); }

  // Lane masks and the bit operations of the polynomial functions.
  using M = __m256;
  static M LessEqual(V a, V b) { return _mm256_cmp_ps(a, b, _CMP_LE_OQ); }
  static M Less(V a, V b) { return _mm256_cmp_ps(a, b, _CMP_LT_OQ); }
  // m ? a : b, lane by lane.
  static V Select(M m, V a, V b) { return _mm256_blendv_ps(b, a, m); }
  static V Bits(uint32_t bits) { return _mm256_castsi256_ps(_mm256_set1_epi32(static_cast<int>(bits))); }
  static V And(V a, V b) { return _mm256_and_ps(a, b); }
  static V Or(V a, V b) { return _mm256_or_ps(a, b); }
  // The biased exponent field as a float.
  static V ExponentField(V x) { return _mm256_cvtepi32_ps(_mm256_srli_epi32(_mm256_castps_si256(x), 23)); }
  // 1 − 2 / (e^2x + 1) with the reciprocal estimated.
  static V Tanh(V x) {
    V r = _mm256_rcp_ps(Add(Exp(Add(x, x)), Set(1.0f)));
    return Sub(Set(1.0f), Add(r, r));
  }
  static float Sum(V v) {
    __m128 half = _mm_add_ps(_mm256_castps256_ps128(v), _mm256_extractf128_ps(v, 1));
    __m128 pairs = _mm_add_ps(half, _mm_movehl_ps(half, half));
    return _mm_cvtss_f32(_mm_add_ss(pairs, _mm_shuffle_ps(pairs, pairs, 1)));
  }
};

}  // namespace
}  // namespace vqn::lanes
