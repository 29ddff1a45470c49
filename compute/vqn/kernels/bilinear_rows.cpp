/*
 * Interpolates along a row or between two rows, letting AVX2 do the leading groups of eight and a
 * scalar loop finish from the index it returns.
 */
#include "compute/vqn/kernels/bilinear_rows.h"

#include "compute/vqn/base/dev_info.h"

namespace vqn {

void bilinear_row_f32_c1(const float* src, float* dst, int n, const uint16_t* x0, const uint16_t* x1,
                         const float* alpha, bool use_vectors) {
  int i = use_vectors && n > 7 && VqnDevInfo::IsSupportAVX2Inner() ? BilinearRowAvx2(src, dst, n, x0, x1, alpha) : 0;
  // With n = 19 the vector form returns 16, leaving elements 16 to 18; without it, i starts at 0.
  for (; i < n; ++i) {
    float a = src[x0[i]], b = src[x1[i]];
    dst[i] = a + (b - a) * alpha[i];
  }
}

void bilinear_line_f32(const float* row0, const float* row1, float* dst, int n, float t) {
  int i = n >= 8 && VqnDevInfo::IsSupportAVX2Inner() ? BilinearLineAvx2(row0, row1, dst, n, t) : 0;
  for (; i < n; ++i) dst[i] = row0[i] + (row1[i] - row0[i]) * t;
}

}  // namespace vqn
