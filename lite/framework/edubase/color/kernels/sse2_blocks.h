#pragma once

// Building blocks of the SSE2 kernels from RGB to YUV. A register holds two quads; a quad is one pixel's channels, or
// their coefficients, as four words.

#include <emmintrin.h>

// 32-bit lane k is (dot(pixel k, c) + addend[k]) >> shift.
inline void fun_MO_SSE2_CALC4Y(__m128i p01, __m128i p23, __m128i c, __m128i addend, int shift, __m128i* out) {
  const __m128 first = _mm_castsi128_ps(_mm_madd_epi16(p01, c));
  const __m128 second = _mm_castsi128_ps(_mm_madd_epi16(p23, c));
  const __m128i even = _mm_castps_si128(_mm_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0)));
  const __m128i odd = _mm_castps_si128(_mm_shuffle_ps(first, second, _MM_SHUFFLE(3, 1, 3, 1)));
  *out = _mm_srai_epi32(_mm_add_epi32(_mm_add_epi32(even, odd), addend), shift);
}

// The same for eight pixels, saturated to words.
inline void fun_MO_SSE2_CALC8Y(__m128i p01, __m128i p23, __m128i p45, __m128i p67, __m128i c, __m128i addend, int shift,
                               __m128i* out) {
  __m128i low;
  __m128i high;
  fun_MO_SSE2_CALC4Y(p01, p23, c, addend, shift, &low);
  fun_MO_SSE2_CALC4Y(p45, p67, c, addend, shift, &high);
  *out = _mm_packs_epi32(low, high);
}

// The low half is (the four quads of a and b + rounding) >> 2, the high half the same of c and d.
inline void fun_MO_SSE2_4AVE(__m128i a, __m128i b, __m128i c, __m128i d, __m128i /*filler*/, __m128i rounding,
                             __m128i* out) {
  const __m128i left = _mm_add_epi16(a, b);
  const __m128i right = _mm_add_epi16(c, d);
  const __m128i sums = _mm_add_epi16(_mm_unpacklo_epi64(left, right), _mm_unpackhi_epi64(left, right));
  *out = _mm_srai_epi16(_mm_add_epi16(sums, rounding), 2);
}
inline constexpr auto& fun_MO_SSE2_4AVE_V1 = fun_MO_SSE2_4AVE;

// For one block only; the high half is of no use.
inline void fun_MO_SSE2_4AVE_PART(__m128i a, __m128i b, __m128i other, __m128i rounding, __m128i* out) {
  fun_MO_SSE2_4AVE(a, b, other, other, __m128i{}, rounding, out);
}

// Averages in two halving steps, each rounded up, so it can be 1 above fun_MO_SSE2_4AVE.
inline void fun_MO_SSE2_4AVE_V2(__m128i a, __m128i b, __m128i c, __m128i d, __m128i /*filler*/, __m128i /*rounding*/,
                                __m128i* out) {
  const __m128i upper = _mm_avg_epu16(_mm_unpacklo_epi64(a, c), _mm_unpackhi_epi64(a, c));
  const __m128i lower = _mm_avg_epu16(_mm_unpacklo_epi64(b, d), _mm_unpackhi_epi64(b, d));
  *out = _mm_avg_epu16(upper, lower);
}

// Each selects the words of three registers that belong to one pixel, or to the part of it that lies there.
struct Bgr24Masks {
  static __m128i Words(short first, short last) {
    const __m128i index = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
    return _mm_cmpgt_epi16(index, _mm_set1_epi16(first - 1)) & _mm_cmplt_epi16(index, _mm_set1_epi16(last + 1));
  }

  __m128i first[3] = {Words(0, 2), Words(3, 5), Words(6, 7)};
  __m128i second[4] = {Words(0, 0), Words(1, 3), Words(4, 6), Words(7, 7)};
  __m128i third[3] = {Words(0, 1), Words(2, 4), Words(5, 7)};
};

// Eight pixels' B, G and R words become quads B, G, R, 0.
inline void fun_MO_SSE2_EXTRACT_BGR24(__m128i a, __m128i b, __m128i c, const Bgr24Masks& masks, __m128i out[4]) {
  out[0] = (a & masks.first[0]) | _mm_slli_si128(a & masks.first[1], 2);
  out[1] = _mm_srli_si128(a & masks.first[2], 12) | _mm_slli_si128(b & masks.second[0], 4) |
           _mm_slli_si128(b & masks.second[1], 6);
  out[2] = _mm_srli_si128(b & masks.second[2], 8) | _mm_srli_si128(b & masks.second[3], 6) |
           _mm_slli_si128(c & masks.third[0], 10);
  out[3] = _mm_srli_si128(c & masks.third[1], 4) | _mm_srli_si128(c & masks.third[2], 2);
}
