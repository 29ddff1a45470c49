/*
 * Sums 3 or 6 frames eight pixels at a time and leaves other counts to the plain sum. The count is
 * the number of frames kept so far, so a history of 6 takes the plain path for its frames 1, 2, 4
 * and 5.
 */
#include <immintrin.h>

#include "compute/vqn/layers/frame_smooth/frame_smooth.h"

namespace vqn {

void FrameSmoothAVX(const float* const* frames, int count, const float* weights, const VqnBuffFp32Proxy& out) {
  if (count != 3 && count != 6) return FrameSmoothSum(frames, count, weights, out);
  __m256 w[6];
  for (int k = 0; k < count; ++k) w[k] = _mm256_set1_ps(weights[k]);
  for (int32_t y = 0; y < out.h; ++y) {
    const int64_t base = int64_t{y} * out.w;
    float* to = out.data + y * out.row_stride;
    int32_t x = 0;
    if (count == 3) {
      // ((w0·F0 + w1·F1) + w2·F2), unfused: the plain sum's order.
      for (; x + 8 <= out.w; x += 8) {
        // Loads must be unaligned: at width 20, row 1 starts at float 20, no multiple of 8.
        __m256 sum = _mm256_mul_ps(w[0], _mm256_loadu_ps(frames[0] + base + x));
        sum = _mm256_add_ps(sum, _mm256_mul_ps(w[1], _mm256_loadu_ps(frames[1] + base + x)));
        sum = _mm256_add_ps(sum, _mm256_mul_ps(w[2], _mm256_loadu_ps(frames[2] + base + x)));
        _mm256_storeu_ps(to + x, sum);
      }
    } else {
      // Three pairs, then the pairs' sums: another order than the plain one.
      for (; x + 8 <= out.w; x += 8) {
        __m256 p[3];
        for (int k = 0; k < 3; ++k)
          p[k] = _mm256_add_ps(_mm256_mul_ps(w[2 * k], _mm256_loadu_ps(frames[2 * k] + base + x)),
                               _mm256_mul_ps(w[2 * k + 1], _mm256_loadu_ps(frames[2 * k + 1] + base + x)));
        _mm256_storeu_ps(to + x, _mm256_add_ps(_mm256_add_ps(p[0], p[1]), p[2]));
      }
    }
    // At width 20 this covers columns 16 to 19, in the plain order even for 6 frames.
    for (; x < out.w; ++x) {
      float sum = 0.0f;
      for (int k = 0; k < count; ++k) sum += frames[k][base + x] * weights[k];
      to[x] = sum;
    }
  }
}

}  // namespace vqn
