/*
 * Resizes float images stored in blocks of four channels, one SSE register per pixel and block.
 * The source positions of all output rows and columns are worked out once, before the loops, and
 * reused for every image. Each output pixel then blends two neighbours along the upper row, two
 * along the lower row, and finally the two results. Equal sizes skip all this and copy.
 */
#include <immintrin.h>

#include <algorithm>
#include <vector>

#include "compute/vqn/api/vqn_types.h"
#include "compute/vqn/layers/bilinear/bilinear_upsample_impl.h"

namespace vqn {
namespace {

// Source positions in single precision; the half-pixel rule clamps below at 0.
std::vector<float> Positions(int32_t in, int32_t out, bool align_corners) {
  std::vector<float> positions(static_cast<size_t>(out));
  if (align_corners) {
    // For in = 3 and out = 5 the scale is 0.5 and the positions are 0, 0.5, 1, 1.5 and 2. A single
    // output would divide by zero, so it takes scale 0 and samples position 0.
    float scale = out >= 2 ? static_cast<float>(in - 1) / static_cast<float>(out - 1) : 0.0f;
    for (int32_t x = 0; x < out; ++x) positions[x] = scale * static_cast<float>(x);
  } else {
    float scale = out >= 2 ? static_cast<float>(in) / static_cast<float>(out) : 0.0f;
    for (int32_t x = 0; x < out; ++x) {
      // For in = 2 and out = 4 this gives -0.25 (raised to 0), 0.25, 0.75 and 1.25. The last lies
      // past sample 1, and Forward_avx handles that by repeating the edge.
      float position = scale * (static_cast<float>(x) + 0.5f) - 0.5f;
      positions[x] = position < 0.0f ? 0.0f : position;
    }
  }
  return positions;
}

}  // namespace

int VqnBilinearupsampleAVXNc4hw4Impl::Forward_avx(const VqnBuffFp32Nc4hw4Proxy* in, VqnBuffFp32Nc4hw4Proxy* out,
                                                  bool align_corners, int) {
  // Rounded up to whole blocks: 5 channels take 2 blocks, and the unused lanes are computed along
  // with the rest.
  const int64_t blocks = (out->c + 3) / 4;
  if (in->h == out->h && in->w == out->w) {
    for (int32_t i = 0; i < out->n; ++i) {
      const float* from = in->data + i * in->batch_stride;
      float* to = out->data + i * out->batch_stride;
      if (from != to) std::copy(from, from + blocks * out->plane_stride, to);
    }
    return VQN_OK;
  }
  std::vector<float> rows = Positions(in->h, out->h, align_corners);
  std::vector<float> columns = Positions(in->w, out->w, align_corners);
  const __m128 one = _mm_set1_ps(1.0f);
  for (int32_t i = 0; i < out->n; ++i)
    for (int32_t y = 0; y < out->h; ++y) {
      int32_t y0 = static_cast<int32_t>(rows[y]);
      float dy = rows[y] - static_cast<float>(y0);
      // On the last source row the step is 0, so the lower neighbour is the row itself and nothing
      // past the plane is read. The column step below does the same at the right edge.
      int64_t row_step = y0 < in->h - 1 ? in->row_stride : 0;
      const __m128 wy1 = _mm_set1_ps(dy), wy0 = _mm_sub_ps(one, wy1);
      for (int32_t x = 0; x < out->w; ++x) {
        int32_t x0 = static_cast<int32_t>(columns[x]);
        float dx = columns[x] - static_cast<float>(x0);
        int64_t column_step = x0 < in->w - 1 ? 4 : 0;
        const __m128 wx1 = _mm_set1_ps(dx), wx0 = _mm_sub_ps(one, wx1);
        for (int64_t b = 0; b < blocks; ++b) {
          const float* p00 = in->data + i * in->batch_stride + b * in->plane_stride + y0 * in->row_stride + 4 * x0;
          __m128 top = _mm_add_ps(_mm_mul_ps(wx0, _mm_loadu_ps(p00)), _mm_mul_ps(wx1, _mm_loadu_ps(p00 + column_step)));
          const float* p10 = p00 + row_step;
          __m128 bottom =
              _mm_add_ps(_mm_mul_ps(wx0, _mm_loadu_ps(p10)), _mm_mul_ps(wx1, _mm_loadu_ps(p10 + column_step)));
          _mm_storeu_ps(out->data + i * out->batch_stride + b * out->plane_stride + y * out->row_stride + 4 * x,
                        _mm_add_ps(_mm_mul_ps(wy0, top), _mm_mul_ps(wy1, bottom)));
        }
      }
    }
  return VQN_OK;
}

}  // namespace vqn
