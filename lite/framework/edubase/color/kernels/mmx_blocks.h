#pragma once

// Building blocks of the MMX kernels from RGB to YUV. A quad is one pixel's channels, or their coefficients, as four
// words. The blocks leave the MMX state in use: whoever calls them ends with _mm_empty().

#include <mmintrin.h>

namespace BaseLib::Color {

// Two 32-bit lanes: (dot(p0, c0) + addend[0]) >> shift, and the same of p1 and c1.
inline __m64 TwoDots(__m64 p0, __m64 c0, __m64 p1, __m64 c1, __m64 addend, int shift) {
  const __m64 first = _mm_madd_pi16(p0, c0);
  const __m64 second = _mm_madd_pi16(p1, c1);
  const __m64 sums = _mm_add_pi32(_mm_unpacklo_pi32(first, second), _mm_unpackhi_pi32(first, second));
  return _mm_srai_pi32(_mm_add_pi32(sums, addend), shift);
}

}  // namespace BaseLib::Color

// Lane k is (dot(pk, c) + addend[k % 2]) >> shift, saturated.
inline __m64 fun_MO_madds_4Y(__m64 c, __m64 p0, __m64 p1, __m64 p2, __m64 p3, __m64 addend, int shift) {
  using BaseLib::Color::TwoDots;
  return _mm_packs_pi32(TwoDots(p0, c, p1, c, addend, shift), TwoDots(p2, c, p3, c, addend, shift));
}

inline void fun_MO_madds_4Y(__m64 c, __m64 p0, __m64 p1, __m64 p2, __m64 p3, __m64 addend, int shift, __m64* out) {
  *out = fun_MO_madds_4Y(c, p0, p1, p2, p3, addend, shift);
}

// The same for the pairs (p0, cA), (p1, cB), (p0, cC) and (p1, cD).
inline void fun_MO_madds_4Y_2(__m64 p0, __m64 p1, __m64 cA, __m64 cB, __m64 cC, __m64 cD, __m64 addend, int shift,
                              __m64* out) {
  using BaseLib::Color::TwoDots;
  *out = _mm_packs_pi32(TwoDots(p0, cA, p1, cB, addend, shift), TwoDots(p0, cC, p1, cD, addend, shift));
}

inline __m64 fun_MO_ave_4point(__m64 q0, __m64 q1, __m64 q2, __m64 q3, __m64 rounding) {
  return _mm_srai_pi16(_mm_add_pi16(_mm_add_pi16(_mm_add_pi16(q0, q1), _mm_add_pi16(q2, q3)), rounding), 2);
}

// Eight 24-bit pixels become four registers, each with two of them in its low six bytes.
inline void fun_MO_3RGB64_4RGB24(__m64 w0, __m64 w1, __m64 w2, __m64 out[4]) {
  out[0] = w0;
  out[1] = _mm_or_si64(_mm_srli_si64(w0, 48), _mm_slli_si64(w1, 16));
  out[2] = _mm_or_si64(_mm_srli_si64(w1, 32), _mm_slli_si64(w2, 32));
  out[3] = _mm_srli_si64(w2, 16);
}

// Eight 24-bit pixels become quads B, G, R, x; x is the next pixel's B for an even pixel and 0 for an odd one.
inline void fun_MO_pack8RGB64(__m64 w0, __m64 w1, __m64 w2, __m64 zero, __m64 out[8]) {
  __m64 pairs[4];
  fun_MO_3RGB64_4RGB24(w0, w1, w2, pairs);
  for (int i = 0; i < 4; ++i) {
    out[2 * i] = _mm_unpacklo_pi8(pairs[i], zero);
    out[2 * i + 1] = _mm_unpacklo_pi8(_mm_srli_si64(_mm_slli_si64(pairs[i], 16), 40), zero);
  }
}

// Four 5-6-5 pixels become quads R, G, B, 0.
inline void fun_MO_GET4RGB_FROM16(__m64 pixels, __m64 blueMask, __m64 greenMask, __m64 redMask, __m64 zero,
                                  __m64 out[4]) {
  const __m64 r = _mm_srli_pi16(_mm_and_si64(pixels, redMask), 8);
  const __m64 g = _mm_srli_pi16(_mm_and_si64(pixels, greenMask), 3);
  const __m64 b = _mm_slli_pi16(_mm_and_si64(pixels, blueMask), 3);
  const __m64 rg[] = {_mm_unpacklo_pi16(r, g), _mm_unpackhi_pi16(r, g)};
  const __m64 b0[] = {_mm_unpacklo_pi16(b, zero), _mm_unpackhi_pi16(b, zero)};
  for (int i = 0; i < 2; ++i) {
    out[2 * i] = _mm_unpacklo_pi32(rg[i], b0[i]);
    out[2 * i + 1] = _mm_unpackhi_pi32(rg[i], b0[i]);
  }
}
