#pragma once

#include <cmath>
#include <cstdint>

#include "compute/vqn/data/proxy.h"
#include "compute/vqn/layers/math/lanes.h"

// The filter for one lane type: whole vectors of the columns whose window stays inside the row, the border columns
// one at a time with their mirrored taps. Every value sums the same products in the same order, so all lane types
// agree bit for bit.
namespace vqn::lanes {
namespace {

inline float FilterNormValue(float sum, float lower, float upper) {
  if (sum < lower) return 0.0f;
  if (sum > upper || std::isnan(sum)) return 255.0f;
  return upper > lower ? (sum - lower) / (upper - lower) * 255.0f : 0.0f;
}

// A tap at `offset` from `position`, mirrored about the position where it leaves [0, size).
inline int64_t Mirrored(int64_t position, int64_t offset, int64_t size) {
  int64_t at = position + offset;
  return at < 0 || at >= size ? position - offset : at;
}

template <typename L>
void FilterNormKernel(uint32_t kernel_h, uint32_t kernel_w, float lower, float upper, const float* weights,
                      const VqnBuffFp32Proxy& in, const VqnBuffFp32Proxy& out) {
  const int64_t before_h = kernel_h ? (kernel_h - 1) / 2 : 0, before_w = kernel_w ? (kernel_w - 1) / 2 : 0;
  const int64_t after_w = kernel_w ? kernel_w - 1 - before_w : 0;
  for (int32_t n = 0; n < in.n; ++n)
    for (int32_t c = 0; c < in.c; ++c) {
      const float* plane = in.data + n * in.batch_stride + c * in.plane_stride;
      float* target = out.data + n * out.batch_stride + c * out.plane_stride;
      for (int64_t y = 0; y < in.h; ++y) {
        float* to = target + y * out.row_stride;
        auto scalar = [&](int64_t x) {
          float sum = 0.0f;
          for (uint32_t i = 0; i < kernel_h; ++i) {
            const float* row = plane + Mirrored(y, int64_t(i) - before_h, in.h) * in.row_stride;
            for (uint32_t j = 0; j < kernel_w; ++j)
              sum = sum + weights[i * kernel_w + j] * row[Mirrored(x, int64_t(j) - before_w, in.w)];
          }
          to[x] = FilterNormValue(sum, lower, upper);
        };
        int64_t x = 0;
        for (; x < before_w && x < in.w; ++x) scalar(x);
        if constexpr (L::kWidth > 1) {
          for (; x + L::kWidth + after_w <= in.w; x += L::kWidth) {
            typename L::V sum = L::Zero();
            for (uint32_t i = 0; i < kernel_h; ++i) {
              const float* row = plane + Mirrored(y, int64_t(i) - before_h, in.h) * in.row_stride + x - before_w;
              for (uint32_t j = 0; j < kernel_w; ++j)
                sum = L::Add(sum, L::Mul(L::Set(weights[i * kernel_w + j]), L::Load(row + j)));
            }
            float sums[L::kWidth];
            L::Store(sums, sum);
            for (int lane = 0; lane < L::kWidth; ++lane) to[x + lane] = FilterNormValue(sums[lane], lower, upper);
          }
        }
        for (; x < in.w; ++x) scalar(x);
      }
    }
}

}  // namespace
}  // namespace vqn::lanes
