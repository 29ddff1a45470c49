/*
 * Does the whole groups of eight for both interpolations and returns where the caller's scalar
 * loop must resume, so no load or store passes element n.
 */
#include <immintrin.h>

#include "compute/vqn/kernels/bilinear_rows.h"

namespace vqn {

int BilinearRowAvx2(const float* src, float* dst, int n, const uint16_t* x0, const uint16_t* x1, const float* alpha) {
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    // Gather takes signed 32-bit indices; zero extension keeps a column such as 40000 positive.
    __m256i left = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(x0 + i)));
    __m256i right = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(x1 + i)));
    // The scale of 4 turns float indices into byte offsets.
    __m256 a = _mm256_i32gather_ps(src, left, 4);
    __m256 b = _mm256_i32gather_ps(src, right, 4);
    _mm256_storeu_ps(dst + i, _mm256_add_ps(a, _mm256_mul_ps(_mm256_sub_ps(b, a), _mm256_loadu_ps(alpha + i))));
  }
  return i;
}

int BilinearLineAvx2(const float* row0, const float* row1, float* dst, int n, float t) {
  const __m256 weight = _mm256_set1_ps(t);
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    __m256 a = _mm256_loadu_ps(row0 + i), b = _mm256_loadu_ps(row1 + i);
    _mm256_storeu_ps(dst + i, _mm256_add_ps(a, _mm256_mul_ps(_mm256_sub_ps(b, a), weight)));
  }
  return i;
}

}  // namespace vqn
