/*
 * Performs the float shuffle for group 2 by weaving pairs of input channels into output rows,
 * eight columns at a time, and needs an output of twice the input's rows and columns.
 */
#include <immintrin.h>

#include "compute/vqn/layers/pixel_shuffle/pixel_shuffle.h"

namespace vqn {
namespace {

// out[2x] = even[x], out[2x + 1] = odd[x] for x below `width`.
void Interleave(const float* even, const float* odd, float* out, int32_t width) {
  int32_t x = 0;
  for (; x + 8 <= width; x += 8) {
    __m256 a = _mm256_loadu_ps(even + x), b = _mm256_loadu_ps(odd + x);
    // Unpacking works within 128-bit halves: low holds pairs 0, 1, 4, 5 and high holds 2, 3, 6, 7.
    // The permutes below join the lower halves into pairs 0 to 3 and the upper halves into 4 to 7.
    __m256 low = _mm256_unpacklo_ps(a, b), high = _mm256_unpackhi_ps(a, b);
    _mm256_storeu_ps(out + 2 * x, _mm256_permute2f128_ps(low, high, 0x20));
    _mm256_storeu_ps(out + 2 * x + 8, _mm256_permute2f128_ps(low, high, 0x31));
  }
  for (; x < width; ++x) {
    out[2 * x] = even[x];
    out[2 * x + 1] = odd[x];
  }
}

}  // namespace

int VqnPixelShuffleAVXImpl::pixelShuffleImpl_g2(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out) {
  for (int32_t i = 0; i < out->n; ++i)
    for (int32_t r = 0; r < in->h; ++r) {
      const float* row = in->data + i * in->batch_stride + r * in->row_stride;
      float* top = out->data + i * out->batch_stride + 2 * r * out->row_stride;
      Interleave(row, row + in->plane_stride, top, in->w);
      Interleave(row + 2 * in->plane_stride, row + 3 * in->plane_stride, top + out->row_stride, in->w);
    }
  return 0;
}

}  // namespace vqn
