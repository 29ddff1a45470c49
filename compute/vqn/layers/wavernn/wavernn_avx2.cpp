/*
 * Draws a sample class from logits with AVX2 exponentials, leaving them in the caller's scratch
 * buffer for the selection loop.
 */
#include <immintrin.h>

#include <cmath>
#include <cstdlib>

#include "compute/vqn/layers/math/vector_math.h"
#include "compute/vqn/layers/wavernn/wavernn.h"

namespace vqn {

float Categorical_Sample_Avx_Impl(const float* logits, float* scratch, int count) {
  __m256 lanes = _mm256_setzero_ps();
  int j = 0;
  // For 20 classes two blocks cover 0 to 15, and the scalar loop below takes the last 4, so
  // nothing past count is touched.
  for (; j + 8 <= count; j += 8) {
    __m256 e = exp256_ps(_mm256_loadu_ps(logits + j));
    _mm256_storeu_ps(scratch + j, e);
    lanes = _mm256_add_ps(lanes, e);
  }
  float rest = 0.0f;
  for (; j < count; ++j) rest += scratch[j] = static_cast<float>(std::exp(static_cast<double>(logits[j])));
  float sum = sum_f32_avx(lanes) + rest;
  float u = static_cast<float>(std::rand() % 101) / 100.0f;
  for (j = 0; j < count; ++j)
    if (scratch[j] / sum > u) return 2.0f * static_cast<float>(j) / static_cast<float>(count - 1) - 1.0f;
  return 0.0f;
}

}  // namespace vqn
