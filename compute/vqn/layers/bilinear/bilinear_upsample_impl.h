#pragma once

#include <cstdint>

#include "compute/vqn/data/proxy.h"

// The bilinear upsampling kernels of the wide instruction sets, each in the file of its instruction set.
namespace vqn {

// Four channels of a pixel at once, every image; coordinates in single precision. The thread count is not used.
struct VqnBilinearupsampleAVXNc4hw4Impl {
  static int Forward_avx(const VqnBuffFp32Nc4hw4Proxy* in, VqnBuffFp32Nc4hw4Proxy* out, bool align_corners,
                         int thread_count);
};

// dst[i] = a + (b - a) · alpha[i], a = src[x0[i]], b = src[x1[i]]: sixteen at a time with one rounding, the rest with
// two.
void bilinear_row_f32_c1_4upsample(const float* src, float* dst, int n, const uint16_t* x0, const uint16_t* x1,
                                   const float* alpha);
// dst[i] = row0[i] + (row1[i] - row0[i]) · t, likewise.
void bilinear_line_f32_4upsample(const float* row0, const float* row1, float* dst, int n, float t);

}  // namespace vqn
