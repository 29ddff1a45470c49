#pragma once

#include <cstdint>

// The row kernels of bilinear resampling. Each element is computed as a multiply then an add, in either form.
namespace vqn {

// dst[i] = a + (b - a) · alpha[i], a = src[x0[i]], b = src[x1[i]]; eight at a time when `use_vectors` (AVX2).
void bilinear_row_f32_c1(const float* src, float* dst, int n, const uint16_t* x0, const uint16_t* x1,
                         const float* alpha, bool use_vectors);
// dst[i] = row0[i] + (row1[i] - row0[i]) · t.
void bilinear_line_f32(const float* row0, const float* row1, float* dst, int n, float t);

// The AVX2 forms; each returns how many leading elements it did.
int BilinearRowAvx2(const float* src, float* dst, int n, const uint16_t* x0, const uint16_t* x1, const float* alpha);
int BilinearLineAvx2(const float* row0, const float* row1, float* dst, int n, float t);

}  // namespace vqn
