/*
 * Averages one planar fp32 view into another. Kinds 0 and 3 add along rows through RowSum and fold
 * the vector into one number at the end. Kinds 1 and 2 keep columns apart, adding several
 * neighbouring columns at once and then finishing the leftover ones singly. The output view must
 * already have the reduced shape, since n is the only one of its sizes that is read.
 */
#pragma once

#include <cstdint>

#include "compute/vqn/data/proxy.h"
#include "compute/vqn/layers/math/lanes.h"

// Mean reduction for one lane type, image by image. Rows are summed in whole vectors and then their tail, so row
// padding never enters a result. The vector forms scale the channel sums by 1 / c where the plain form divides by c;
// that rounding difference is the one parameter.
namespace vqn::lanes {
namespace {

// Adds the whole vectors of a row to acc and returns the sum of the rest, so the caller must
// combine both. With w = 19 and 8 lanes, two loads cover elements 0 to 15, and 16 to 18 go into
// the returned tail.
template <typename L>
float RowSum(const float* row, int32_t w, typename L::V& acc) {
  int32_t x = 0;
  for (; x + L::kWidth <= w; x += L::kWidth) acc = L::Add(acc, L::Load(row + x));
  float tail = 0;
  for (; x < w; ++x) tail += row[x];
  return tail;
}

template <typename L, bool kReciprocal>
void ReduceMeanKernel(const VqnBuffFp32Proxy& in, const VqnBuffFp32Proxy& out, int32_t kind) {
  using V = typename L::V;
  for (int32_t i = 0; i < out.n; ++i) {
    const float* image = in.data + i * in.batch_stride;
    float* target = out.data + i * out.batch_stride;
    switch (kind) {
      case 0:
        for (int32_t k = 0; k < in.c; ++k) {
          // One accumulator serves all rows of the plane, so the lanes are folded once per
          // channel.
          V acc = L::Zero();
          float tail = 0;
          for (int32_t y = 0; y < in.h; ++y)
            tail += RowSum<L>(image + k * in.plane_stride + y * in.row_stride, in.w, acc);
          target[k * out.plane_stride] = (L::Sum(acc) + tail) / static_cast<float>(in.h * in.w);
        }
        break;
      case 1: {
        float c = static_cast<float>(in.c), reciprocal = 1.0f / c;
        for (int32_t y = 0; y < in.h; ++y) {
          const float* row = image + y * in.row_stride;
          float* to = target + y * out.row_stride;
          int32_t x = 0;
          // With a single lane the loop after this block handles the whole row, which is why the
          // plain form divides by c throughout.
          if constexpr (L::kWidth > 1) {
            for (; x + L::kWidth <= in.w; x += L::kWidth) {
              V acc = L::Zero();
              for (int32_t k = 0; k < in.c; ++k) acc = L::Add(acc, L::Load(row + k * in.plane_stride + x));
              L::Store(to + x, kReciprocal ? L::Mul(acc, L::Set(reciprocal)) : L::Div(acc, L::Set(c)));
            }
          }
          for (; x < in.w; ++x) {
            float sum = 0;
            for (int32_t k = 0; k < in.c; ++k) sum += row[k * in.plane_stride + x];
            to[x] = sum / c;
          }
        }
        break;
      }
      case 2: {
        float h = static_cast<float>(in.h);
        for (int32_t k = 0; k < in.c; ++k) {
          const float* plane = image + k * in.plane_stride;
          float* to = target + k * out.plane_stride;
          int32_t x = 0;
          for (; x + L::kWidth <= in.w; x += L::kWidth) {
            V acc = L::Zero();
            for (int32_t y = 0; y < in.h; ++y) acc = L::Add(acc, L::Load(plane + y * in.row_stride + x));
            L::Store(to + x, L::Div(acc, L::Set(h)));
          }
          for (; x < in.w; ++x) {
            float sum = 0;
            for (int32_t y = 0; y < in.h; ++y) sum += plane[y * in.row_stride + x];
            to[x] = sum / h;
          }
        }
        break;
      }
      // Kind 3 lands here, as does any value outside 0 to 2; each input row becomes one element,
      // at the start of the matching output row.
      default:
        for (int32_t k = 0; k < in.c; ++k)
          for (int32_t y = 0; y < in.h; ++y) {
            V acc = L::Zero();
            float tail = RowSum<L>(image + k * in.plane_stride + y * in.row_stride, in.w, acc);
            target[k * out.plane_stride + y * out.row_stride] = (L::Sum(acc) + tail) / static_cast<float>(in.w);
          }
    }
  }
}

}  // namespace
}  // namespace vqn::lanes
