#pragma once

#include <cstdint>

#include "compute/vqn/layers/math/lanes.h"
#include "compute/vqn/layers/pooling/pooling_impl.h"

// Maximum and average pooling for one lane type. Padding is virtual: window elements outside the input count as
// zeros, exactly as if the input had been copied into a zero border first, but nothing is copied. With unit column
// stride, runs of output columns whose windows lie inside the input rows are computed a vector at a time; with a
// column stride of 2 likewise, each vector taking every second input column.
namespace vqn::lanes {
namespace {

enum class PoolKind : int32_t { kMax = 0, kAverage = 1 };

using PoolWindow = VqnPoolingWindow;

constexpr float kLowest = -3.4028235e38f;

template <typename L>
typename L::V PoolStep(PoolKind kind, typename L::V acc, typename L::V value) {
  return kind == PoolKind::kMax ? L::Max(value, acc) : L::Add(acc, value);
}

template <typename L>
void GlobalPool(const VqnBuffFp32Proxy& in, const VqnBuffFp32Proxy& out, PoolKind kind) {
  using V = typename L::V;
  for (int32_t i = 0; i < out.n; ++i)
    for (int32_t k = 0; k < out.c; ++k) {
      float start = kind == PoolKind::kMax ? kLowest : 0.0f;
      V acc = L::Set(start);
      float tail = start;
      for (int32_t y = 0; y < in.h; ++y) {
        const float* row = in.data + i * in.batch_stride + k * in.plane_stride + y * in.row_stride;
        int32_t x = 0;
        for (; x + L::kWidth <= in.w; x += L::kWidth) acc = PoolStep<L>(kind, acc, L::Load(row + x));
        for (; x < in.w; ++x) tail = PoolStep<Scalar>(kind, tail, row[x]);
      }
      float lanes[L::kWidth];
      L::Store(lanes, acc);
      float result = tail;
      for (float lane : lanes) result = PoolStep<Scalar>(kind, result, lane);
      if (kind == PoolKind::kAverage) result /= static_cast<float>(in.h * in.w);
      out.data[i * out.batch_stride + k * out.plane_stride] = result;
    }
}

// One output element's window, element by element.
inline float PoolOne(const float* plane, const VqnBuffFp32Proxy& in, const PoolWindow& win, PoolKind kind, int32_t r,
                     int32_t q) {
  bool padded = false;
  float acc = kind == PoolKind::kMax ? kLowest : 0.0f;
  for (int32_t dy = 0; dy < win.kernel_h; ++dy) {
    int32_t y = r * win.stride_h + dy - win.top;
    for (int32_t dx = 0; dx < win.kernel_w; ++dx) {
      int32_t x = q * win.stride_w + dx - win.left;
      if (y < 0 || y >= in.h || x < 0 || x >= in.w) {
        padded = true;
        continue;
      }
      acc = PoolStep<Scalar>(kind, acc, plane[y * in.row_stride + x]);
    }
  }
  if (kind == PoolKind::kMax) return padded && acc < 0.0f ? 0.0f : acc;
  return acc / static_cast<float>(win.kernel_w * win.kernel_h);
}

template <typename L>
void WindowPool(const VqnBuffFp32Proxy& in, const VqnBuffFp32Proxy& out, const PoolWindow& win, PoolKind kind) {
  using V = typename L::V;
  for (int32_t i = 0; i < out.n; ++i)
    for (int32_t k = 0; k < out.c; ++k) {
      const float* plane = in.data + i * in.batch_stride + k * in.plane_stride;
      for (int32_t r = 0; r < out.h; ++r) {
        float* to = out.data + i * out.batch_stride + k * out.plane_stride + r * out.row_stride;
        int32_t first_row = r * win.stride_h - win.top;
        bool rows_inside = first_row >= 0 && first_row + win.kernel_h <= in.h;
        int32_t q = 0;
        while (q < out.w) {
          int32_t first_column = q * win.stride_w - win.left;
          // What the vector reads: kWidth windows, or for stride 2 every column of 2·kWidth from each window start.
          int32_t reach = win.stride_w == 1 ? L::kWidth - 1 + win.kernel_w : 2 * L::kWidth + win.kernel_w - 1;
          bool vector = L::kWidth > 1 && (win.stride_w == 1 || win.stride_w == 2) && rows_inside && first_column >= 0 &&
                        q + L::kWidth <= out.w && first_column + reach <= in.w;
          if (!vector) {
            to[q] = PoolOne(plane, in, win, kind, r, q);
            ++q;
            continue;
          }
          V acc = L::Set(kind == PoolKind::kMax ? kLowest : 0.0f);
          for (int32_t dy = 0; dy < win.kernel_h; ++dy) {
            const float* row = plane + (first_row + dy) * in.row_stride + first_column;
            for (int32_t dx = 0; dx < win.kernel_w; ++dx)
              acc = PoolStep<L>(kind, acc, win.stride_w == 1 ? L::Load(row + dx) : L::LoadEven(row + dx));
          }
          if (kind == PoolKind::kAverage) acc = L::Div(acc, L::Set(static_cast<float>(win.kernel_w * win.kernel_h)));
          L::Store(to + q, acc);
          q += L::kWidth;
        }
      }
    }
}

}  // namespace
}  // namespace vqn::lanes
