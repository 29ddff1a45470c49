#pragma once

#include <vector>

// Separable Gaussian and box filters of single-channel float planes, over a mirrored border that excludes the edge
// element (c, b | a, b, c). Row strides are in floats.
namespace vqn {

// Copies the plane into the middle of a larger one and mirrors it into the border.
template <typename T>
void CopyMakeBorder(const T* src, int rows, int cols, int src_stride, T* dst, int dst_rows, int dst_cols,
                    int dst_stride, int channels);

// The normalised Gaussian row for an odd size; a sigma of 0 or less is derived from the size.
std::vector<float> GaussianKernel(int ksize, float sigma);

void x86GaussianBlur_flarge(int rows, int cols, int src_stride, const float* src, int ksize, float sigma,
                            int dst_stride, float* dst, int channels);
// The mean of each kw × kh window.
void x86boxFilter_flarge(int rows, int cols, int src_stride, const float* src, int kw, int kh, int dst_stride,
                         float* dst, int channels);

// The AVX2 forms of the passes, for one channel; each returns how many leading elements it did.
int HorizontalPassAvx2(float* row, int n, const float* weights, int taps);
int BoxRowPassAvx2(float* row, int n, int width);
// `rows` points at the centre row; rows[t] and rows[-t] are t below and above. Weighted: Σ weights[t]·pairs;
// otherwise the plain sum times `scale`.
int VerticalPassAvx2(const float* const* rows, int half, const float* weights, float scale, bool weighted, float* out,
                     int n);

}  // namespace vqn
