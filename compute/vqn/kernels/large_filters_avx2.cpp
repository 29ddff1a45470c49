#include <immintrin.h>

#include "compute/vqn/kernels/large_filters.h"

// Eight lanes of the filters' passes, each lane summed in the same order as the scalar passes, so the results agree.
namespace vqn {

int HorizontalPassAvx2(float* row, int n, const float* weights, int taps) {
  int j = 0;
  for (; j + 8 <= n; j += 8) {
    __m256 sum = _mm256_setzero_ps();
    for (int k = 0; k < taps; ++k)
      sum = _mm256_add_ps(sum, _mm256_mul_ps(_mm256_loadu_ps(row + j + k), _mm256_set1_ps(weights[k])));
    _mm256_storeu_ps(row + j, sum);
  }
  return j;
}

int BoxRowPassAvx2(float* row, int n, int width) {
  int j = 0;
  for (; j + 8 <= n; j += 8) {
    __m256 sum = _mm256_setzero_ps();
    for (int k = 0; k < width; ++k) sum = _mm256_add_ps(sum, _mm256_loadu_ps(row + j + k));
    _mm256_storeu_ps(row + j, sum);
  }
  return j;
}

int VerticalPassAvx2(const float* const* rows, int half, const float* weights, float scale, bool weighted, float* out,
                     int n) {
  int j = 0;
  for (; j + 8 <= n; j += 8) {
    __m256 centre = _mm256_loadu_ps(rows[0] + j);
    __m256 sum = weighted ? _mm256_mul_ps(_mm256_set1_ps(weights[0]), centre) : centre;
    for (int t = 1; t <= half; ++t) {
      __m256 pair = _mm256_add_ps(_mm256_loadu_ps(rows[t] + j), _mm256_loadu_ps(rows[-t] + j));
      sum = _mm256_add_ps(sum, weighted ? _mm256_mul_ps(_mm256_set1_ps(weights[t]), pair) : pair);
    }
    _mm256_storeu_ps(out + j, weighted ? sum : _mm256_mul_ps(sum, _mm256_set1_ps(scale)));
  }
  return j;
}

}  // namespace vqn
