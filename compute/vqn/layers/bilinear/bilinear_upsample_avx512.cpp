/*
 * Two AVX-512 loops for bilinear resizing: one interpolates along a row through per-column index
 * and weight tables, the other blends two rows with one weight. They share no state, and any count
 * n works because a scalar loop finishes what the vectors leave.
 */
#include "compute/vqn/layers/math/lanes_avx512.h"

#include "compute/vqn/layers/bilinear/bilinear_upsample_impl.h"

namespace vqn {

void bilinear_row_f32_c1_4upsample(const float* src, float* dst, int n, const uint16_t* x0, const uint16_t* x1,
                                   const float* alpha) {
  int i = 0;
  for (; i + 16 <= n; i += 16) {
    // The indices are widened without sign, so columns up to 65535 can be reached. The gather
    // scale of 4 is the size of a float in bytes.
    __m512i left = _mm512_cvtepu16_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(x0 + i)));
    __m512i right = _mm512_cvtepu16_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(x1 + i)));
    __m512 a = _mm512_i32gather_ps(left, src, 4);
    __m512 b = _mm512_i32gather_ps(right, src, 4);
    _mm512_storeu_ps(dst + i, _mm512_fmadd_ps(_mm512_sub_ps(b, a), _mm512_loadu_ps(alpha + i), a));
  }
  for (; i < n; ++i) {
    float a = src[x0[i]], b = src[x1[i]];
    dst[i] = a + (b - a) * alpha[i];
  }
}

void bilinear_line_f32_4upsample(const float* row0, const float* row1, float* dst, int n, float t) {
  const __m512 weight = _mm512_set1_ps(t);
  int i = 0;
  for (; i + 16 <= n; i += 16) {
    __m512 a = _mm512_loadu_ps(row0 + i), b = _mm512_loadu_ps(row1 + i);
    _mm512_storeu_ps(dst + i, _mm512_fmadd_ps(weight, _mm512_sub_ps(b, a), a));
  }
  for (; i < n; ++i) dst[i] = row0[i] + (row1[i] - row0[i]) * t;
}

}  // namespace vqn
