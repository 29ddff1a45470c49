/*
 * Computes exponentials, logarithms, sines, cosines, arctangents and horizontal sums on 256-bit
 * registers. The exponential, the logarithm and the float sum come from the eight-lane type with
 * unfused multiply-adds, so they do not need FMA. Sine and cosine share one routine and differ in
 * the starting sign and octant. No state is kept between calls.
 */
#include "compute/vqn/layers/math/lanes_avx2.h"
#include "compute/vqn/layers/math/vector_math.h"

#include <cstdint>

namespace vqn {

__m256 exp256_ps(__m256 x) { return lanes::Avx2<false>::Exp(x); }

__m256 log256_ps(__m256 x) { return lanes::Avx2<false>::Log(x); }

namespace {

// Sine (or cosine) over octants of π/4: j, the even octant count, picks the polynomial and the sign; the argument is
// reduced by j · π/4 in three parts.
__m256 SinCos(__m256 x, bool cosine) {
  const __m256 sign_mask = _mm256_castsi256_ps(_mm256_set1_epi32(INT32_MIN));
  __m256 sign = cosine ? _mm256_setzero_ps() : _mm256_and_ps(x, sign_mask);
  __m256 a = _mm256_andnot_ps(sign_mask, x);
  // Truncating and then rounding odd counts up to even leaves r within about ±π/4. For x = 2, 2 ·
  // 1.273 = 2.55 truncates to 2, j stays 2 and r is 2 − 1.571 = 0.429.
  __m256i j = _mm256_cvttps_epi32(_mm256_mul_ps(a, _mm256_set1_ps(1.27323954473516f)));
  j = _mm256_and_si256(_mm256_add_epi32(j, _mm256_set1_epi32(1)), _mm256_set1_epi32(~1));
  __m256 y = _mm256_cvtepi32_ps(j);
  __m256i flip;
  // The cosine is the sine a quarter turn on, hence the shift by two octants and the inverted test
  // of bit 2. For x = 2, j becomes 0, flip is 4 and the result is −sin(0.429) = −0.416.
  if (cosine) {
    j = _mm256_sub_epi32(j, _mm256_set1_epi32(2));
    flip = _mm256_andnot_si256(j, _mm256_set1_epi32(4));
  } else {
    flip = _mm256_and_si256(j, _mm256_set1_epi32(4));
  }
  sign = _mm256_xor_ps(sign, _mm256_castsi256_ps(_mm256_slli_epi32(flip, 29)));
  __m256 sine_lanes =
      _mm256_castsi256_ps(_mm256_cmpeq_epi32(_mm256_and_si256(j, _mm256_set1_epi32(2)), _mm256_setzero_si256()));

  // The first part has so few significant bits that its product with a moderate j is exact; one
  // combined constant would lose digits to cancellation.
  __m256 r = _mm256_add_ps(a, _mm256_mul_ps(y, _mm256_set1_ps(-0.78515625f)));
  r = _mm256_add_ps(r, _mm256_mul_ps(y, _mm256_set1_ps(-2.4187564849853515625e-4f)));
  r = _mm256_add_ps(r, _mm256_mul_ps(y, _mm256_set1_ps(-3.77489497744594108e-8f)));
  __m256 z = _mm256_mul_ps(r, r);

  __m256 c = _mm256_set1_ps(2.443315711809948e-5f);
  c = _mm256_add_ps(_mm256_mul_ps(c, z), _mm256_set1_ps(-1.388731625493765e-3f));
  c = _mm256_add_ps(_mm256_mul_ps(c, z), _mm256_set1_ps(4.166664568298827e-2f));
  c = _mm256_mul_ps(_mm256_mul_ps(c, z), z);
  c = _mm256_sub_ps(c, _mm256_mul_ps(z, _mm256_set1_ps(0.5f)));
  c = _mm256_add_ps(c, _mm256_set1_ps(1.0f));

  __m256 s = _mm256_set1_ps(-1.9515295891e-4f);
  s = _mm256_add_ps(_mm256_mul_ps(s, z), _mm256_set1_ps(8.3321608736e-3f));
  s = _mm256_add_ps(_mm256_mul_ps(s, z), _mm256_set1_ps(-1.6666654611e-1f));
  s = _mm256_mul_ps(_mm256_mul_ps(s, z), r);
  s = _mm256_add_ps(s, r);

  return _mm256_xor_ps(_mm256_blendv_ps(c, s, sine_lanes), sign);
}

}  // namespace

__m256 sin256_ps(__m256 x) { return SinCos(x, false); }

__m256 vaz256_ps(__m256 x) { return SinCos(x, true); }

__m256 atan256_ps(__m256 x) {
  const __m256 sign_mask = _mm256_castsi256_ps(_mm256_set1_epi32(INT32_MIN));
  __m256 negative = _mm256_cmp_ps(x, _mm256_setzero_ps(), _CMP_LT_OQ);
  __m256 a = _mm256_andnot_ps(sign_mask, x);
  __m256 big = _mm256_cmp_ps(a, _mm256_set1_ps(1.0f), _CMP_GT_OQ);
  // Above 1, atan a = π/2 − atan(1/a) keeps the polynomial's argument within [0, 1]: a = 2 is
  // evaluated at 0.5 and gives 1.571 − 0.464 = 1.107.
  __m256 t = _mm256_blendv_ps(a, _mm256_div_ps(_mm256_set1_ps(1.0f), a), big);
  __m256 z = _mm256_mul_ps(t, t);
  static constexpr float kCoefficients[] = {0.00282363896f, -0.0159569029f, 0.0425049886f, -0.074890092f,
                                            0.106347933f,   -0.142027363f,  0.199926957f,  -0.333331019f};
  __m256 p = _mm256_set1_ps(kCoefficients[0]);
  for (int i = 1; i < 8; ++i) p = _mm256_add_ps(_mm256_mul_ps(p, z), _mm256_set1_ps(kCoefficients[i]));
  __m256 y = _mm256_add_ps(_mm256_mul_ps(_mm256_mul_ps(z, p), t), t);
  y = _mm256_blendv_ps(y, _mm256_sub_ps(_mm256_set1_ps(1.57079637f), y), big);
  // −0 is not less than zero, so it returns +0.
  return _mm256_xor_ps(y, _mm256_and_ps(_mm256_and_ps(x, sign_mask), negative));
}

float sum_f32_avx(__m256 x) { return lanes::Avx2<false>::Sum(x); }

int32_t sum_i32_avx2(__m256i x) {
  __m128i half = _mm_add_epi32(_mm256_castsi256_si128(x), _mm256_extracti128_si256(x, 1));
  half = _mm_add_epi32(half, _mm_shuffle_epi32(half, _MM_SHUFFLE(1, 0, 3, 2)));
  half = _mm_add_epi32(half, _mm_shuffle_epi32(half, _MM_SHUFFLE(2, 3, 0, 1)));
  return _mm_cvtsi128_si32(half);
}

}  // namespace vqn
