#pragma once

#include "compute/vqn/data/proxy.h"
#include "compute/vqn/layers/math/lanes.h"

// The fully connected product for one lane type: whole vectors of the row, then its tail one value at a time, so the
// row padding (which other layers leave dirty) never enters a result. Four accumulators hide the adds' latency.
namespace vqn::lanes {
namespace {

template <typename L>
float RowProduct(const float* row, const float* weights, int num_input) {
  using V = typename L::V;
  constexpr int kStep = 4 * L::kWidth;
  V acc[4] = {L::Zero(), L::Zero(), L::Zero(), L::Zero()};
  int k = 0;
  for (; k + kStep <= num_input; k += kStep)
#pragma GCC unroll 4
    for (int a = 0; a < 4; ++a)
      acc[a] = L::MulAdd(L::Load(row + k + a * L::kWidth), L::Load(weights + k + a * L::kWidth), acc[a]);
  for (; k + L::kWidth <= num_input; k += L::kWidth) acc[0] = L::MulAdd(L::Load(row + k), L::Load(weights + k), acc[0]);
  float sum = L::Sum(L::Add(L::Add(acc[0], acc[1]), L::Add(acc[2], acc[3])));
  for (; k < num_input; ++k) sum = weights[k] * row[k] + sum;
  return sum;
}

// Four weight rows at once share each load of the input row; two steps of it keep eight sums in flight.
template <typename L>
void FourRowProducts(const float* row, const float* weights, int num_input, float* sums) {
  using V = typename L::V;
  constexpr int kRows = 4;
  V acc[2][kRows];
  for (auto& step : acc)
    for (auto& a : step) a = L::Zero();
  const float* w[kRows];
  for (int r = 0; r < kRows; ++r) w[r] = weights + static_cast<int64_t>(r) * num_input;
  int k = 0;
  for (; k + 2 * L::kWidth <= num_input; k += 2 * L::kWidth)
#pragma GCC unroll 2
    for (int step = 0; step < 2; ++step) {
      V x = L::Load(row + k + step * L::kWidth);
#pragma GCC unroll 4
      for (int r = 0; r < kRows; ++r) acc[step][r] = L::MulAdd(x, L::Load(w[r] + k + step * L::kWidth), acc[step][r]);
    }
  for (; k + L::kWidth <= num_input; k += L::kWidth) {
    V x = L::Load(row + k);
    for (int r = 0; r < kRows; ++r) acc[0][r] = L::MulAdd(x, L::Load(w[r] + k), acc[0][r]);
  }
  for (int r = 0; r < kRows; ++r) {
    float sum = L::Sum(L::Add(acc[0][r], acc[1][r]));
    for (int tail = k; tail < num_input; ++tail) sum = w[r][tail] * row[tail] + sum;
    sums[r] = sum;
  }
}

template <typename L>
void LinearKernel(const VqnBuffFp32Proxy& in, const VqnBuffFp32Proxy& out, int num_input, const float* weights,
                  const float* bias) {
  for (int32_t i = 0; i < out.n; ++i)
    for (int32_t k = 0; k < out.c; ++k)
      for (int32_t y = 0; y < out.h; ++y) {
        const float* row = in.data + i * in.batch_stride + k * in.plane_stride + y * in.row_stride;
        float* to = out.data + i * out.batch_stride + k * out.plane_stride + y * out.row_stride;
        int32_t j = 0;
        for (; j + 4 <= out.w; j += 4) {
          float sums[4];
          FourRowProducts<L>(row, weights + static_cast<int64_t>(j) * num_input, num_input, sums);
          for (int r = 0; r < 4; ++r) to[j + r] = bias[j + r] + sums[r];
        }
        for (; j < out.w; ++j)
          to[j] = bias[j] + RowProduct<L>(row, weights + static_cast<int64_t>(j) * num_input, num_input);
      }
}

}  // namespace
}  // namespace vqn::lanes
