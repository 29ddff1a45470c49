#include "compute/vqn/kernels/large_filters.h"

#include <cmath>
#include <cstring>

#include "compute/vqn/base/dev_info.h"

namespace vqn {

template <typename T>
void CopyMakeBorder(const T* src, int rows, int cols, int src_stride, T* dst, int dst_rows, int dst_cols,
                    int dst_stride, int channels) {
  int bx = (dst_cols - cols) / 2, by = (dst_rows - rows) / 2;
  for (int r = 0; r < rows; ++r) {
    T* row = dst + static_cast<long>(by + r) * dst_stride;
    const T* from = src + static_cast<long>(r) * src_stride;
    if (row + bx * channels != from) std::memmove(row + bx * channels, from, sizeof(T) * cols * channels);
    for (int i = 0; i < bx; ++i) {
      std::memcpy(row + i * channels, from + (bx - i) * channels, sizeof(T) * channels);
      std::memcpy(row + (bx + cols + i) * channels, from + (cols - 2 - i) * channels, sizeof(T) * channels);
    }
  }
  size_t row_bytes = sizeof(T) * static_cast<size_t>(dst_cols) * channels;
  for (int k = 0; k < by; ++k) {
    std::memcpy(dst + static_cast<long>(k) * dst_stride, dst + static_cast<long>(2 * by - k) * dst_stride, row_bytes);
    std::memcpy(dst + static_cast<long>(by + rows + k) * dst_stride,
                dst + static_cast<long>(by + rows - 2 - k) * dst_stride, row_bytes);
  }
}

template void CopyMakeBorder<float>(const float*, int, int, int, float*, int, int, int, int);

std::vector<float> GaussianKernel(int ksize, float sigma) {
  static const std::vector<float> kFixed[] = {{1.0f},
                                              {0.25f, 0.5f, 0.25f},
                                              {0.0625f, 0.25f, 0.375f, 0.25f, 0.0625f},
                                              {0.03125f, 0.109375f, 0.21875f, 0.28125f, 0.21875f, 0.109375f, 0.03125f}};
  if (ksize % 2 == 1 && ksize <= 7 && sigma <= 0) return kFixed[ksize / 2];
  double s = sigma > 0 ? sigma : 0.3 * ((ksize - 1) * 0.5 - 1) + 0.8;
  std::vector<float> weights(static_cast<size_t>(ksize));
  double sum = 0;
  for (int i = 0; i < ksize; ++i) {
    double x = i - (ksize - 1) * 0.5;
    weights[static_cast<size_t>(i)] = static_cast<float>(std::exp(-0.5 / (s * s) * x * x));
    sum += weights[static_cast<size_t>(i)];
  }
  for (auto& w : weights) w = static_cast<float>(w * (1.0 / sum));
  return weights;
}

namespace {

// The bordered copy, rows of whole vectors of eight.
struct Work {
  Work(int rows, int cols, int bx, int by, int channels, int src_stride, const float* src)
      : height(rows + 2 * by),
        width(cols + 2 * bx),
        stride(channels * ((width + 7) / 8 * 8)),
        data(static_cast<size_t>(height) * stride) {
    CopyMakeBorder(src, rows, cols, src_stride, data.data(), height, width, stride, channels);
  }
  float* row(int r) { return data.data() + static_cast<size_t>(r) * stride; }

  int height, width, stride;
  std::vector<float> data;
};

}  // namespace

void x86GaussianBlur_flarge(int rows, int cols, int src_stride, const float* src, int ksize, float sigma,
                            int dst_stride, float* dst, int channels) {
  if (ksize < 1) ksize = sigma > 0 ? (static_cast<int>(sigma * 8 + 1) | 1) : 1;
  std::vector<float> kernel = GaussianKernel(ksize, sigma);
  int border = ksize / 2;
  Work work(rows, cols, border, border, channels, src_stride, src);
  int n = cols * channels;
  const bool vectors = channels == 1 && VqnDevInfo::IsSupportAVX2Inner();
  for (int r = 0; r < work.height; ++r) {
    float* row = work.row(r);
    for (int j = vectors ? HorizontalPassAvx2(row, n, kernel.data(), ksize) : 0; j < n; ++j) {
      float sum = 0;
      for (int k = 0; k < ksize; ++k) sum += row[j + k * channels] * kernel[static_cast<size_t>(k)];
      row[j] = sum;
    }
  }
  std::vector<const float*> around(static_cast<size_t>(2 * border + 1));
  for (int i = 0; i < rows; ++i) {
    float* out = dst + static_cast<long>(i) * dst_stride;
    int start = 0;
    if (vectors) {
      for (int t = -border; t <= border; ++t) around[static_cast<size_t>(t + border)] = work.row(i + border + t);
      start = VerticalPassAvx2(around.data() + border, border, kernel.data() + border, 1.0f, true, out, n);
    }
    for (int j = start; j < n; ++j) {
      float sum = kernel[static_cast<size_t>(border)] * work.row(i + border)[j];
      for (int t = 1; t <= border; ++t)
        sum += kernel[static_cast<size_t>(border + t)] * (work.row(i + border + t)[j] + work.row(i + border - t)[j]);
      out[j] = sum;
    }
  }
}

void x86boxFilter_flarge(int rows, int cols, int src_stride, const float* src, int kw, int kh, int dst_stride,
                         float* dst, int channels) {
  Work work(rows, cols, kw / 2, kh / 2, channels, src_stride, src);
  int n = cols * channels;
  const bool vectors = channels == 1 && VqnDevInfo::IsSupportAVX2Inner();
  for (int r = 0; r < work.height; ++r) {
    float* row = work.row(r);
    for (int j = vectors ? BoxRowPassAvx2(row, n, kw) : 0; j < n; ++j) {
      float sum = 0;
      for (int k = 0; k < kw; ++k) sum += row[j + k * channels];
      row[j] = sum;
    }
  }
  // The mean of the window: its sum over its own area.
  const float area = 1.0f / static_cast<float>(kw * kh);
  const int by = kh / 2;
  std::vector<const float*> around(static_cast<size_t>(2 * by + 1));
  for (int i = 0; i < rows; ++i) {
    float* out = dst + static_cast<long>(i) * dst_stride;
    int start = 0;
    if (vectors) {
      for (int t = -by; t <= by; ++t) around[static_cast<size_t>(t + by)] = work.row(i + by + t);
      start = VerticalPassAvx2(around.data() + by, by, nullptr, area, false, out, n);
    }
    for (int j = start; j < n; ++j) {
      float sum = work.row(i + by)[j];
      for (int t = 1; t <= by; ++t) sum += work.row(i + by + t)[j] + work.row(i + by - t)[j];
      out[j] = sum * area;
    }
  }
}

}  // namespace vqn
