#pragma once

#include "compute/vqn/api/vqn_types.h"
#include "compute/vqn/data/proxy.h"
#include "compute/vqn/layers/math/lanes.h"

// Softmax over channels for one lane type: e^x of every channel, then each divided by their sum, or by 1e-5 when the
// sum is smaller. The maximum is not subtracted first, as the models were trained. In place is allowed: a position's
// channels are read before they are written.
namespace vqn::lanes {
namespace {

template <typename L>
void SoftmaxPositions(const VqnBuffFp32Proxy& in, const VqnBuffFp32Proxy& out, int32_t i, int32_t y, int32_t x) {
  using V = typename L::V;
  const float* from = in.data + i * in.batch_stride + y * in.row_stride + x;
  float* to = out.data + i * out.batch_stride + y * out.row_stride + x;
  V sum = L::Zero();
  for (int32_t k = 0; k < out.c; ++k) {
    V e = L::Exp(L::Load(from + k * in.plane_stride));
    L::Store(to + k * out.plane_stride, e);
    sum = L::Add(sum, e);
  }
  // The bound first: a NaN sum stays NaN.
  V divisor = L::Max(L::Set(1e-5f), sum);
  for (int32_t k = 0; k < out.c; ++k)
    L::Store(to + k * out.plane_stride, L::Div(L::Load(to + k * out.plane_stride), divisor));
}

template <typename L>
int SoftmaxKernel(const VqnBuffFp32Proxy& in, const VqnBuffFp32Proxy& out, bool approximate) {
  for (int32_t i = 0; i < out.n; ++i)
    for (int32_t y = 0; y < out.h; ++y) {
      int32_t x = 0;
      if (approximate)
        for (; x + L::kWidth <= out.w; x += L::kWidth) SoftmaxPositions<L>(in, out, i, y, x);
      for (; x < out.w; ++x) SoftmaxPositions<Scalar>(in, out, i, y, x);
    }
  return VQN_OK;
}

}  // namespace
}  // namespace vqn::lanes
