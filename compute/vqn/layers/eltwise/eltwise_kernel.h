#pragma once

#include "compute/vqn/layers/eltwise/eltwise_impl.h"
#include "compute/vqn/layers/math/lanes.h"

// One element-wise step for one lane type. Each output row is covered in whole vectors where its padding allows
// (the padding lanes get values nobody reads), else the tail one element at a time.
namespace vqn::lanes {
namespace {

template <typename L>
typename L::V Combine(const VqnEltwiseStep& step, typename L::V source, typename L::V current) {
  switch (step.op) {
    case VqnEltwiseOp::kProduct:
      return step.first ? source : L::Mul(current, source);
    case VqnEltwiseOp::kSum:
      return step.first ? L::Mul(L::Set(step.coefficient), source)
                        : L::MulAdd(L::Set(step.coefficient), source, current);
    case VqnEltwiseOp::kMaximum:
      // The output where it is strictly greater, else the source.
      return step.first ? source : L::Max(current, source);
  }
  return current;
}

template <typename L>
void CombineRow(const VqnEltwiseStep& step, const float* from, float* to, int32_t width, int64_t room) {
  int32_t x = 0;
  int64_t vector_end = room >= (width + L::kWidth - 1) / L::kWidth * L::kWidth ? width : width / L::kWidth * L::kWidth;
  if (step.broadcast.columns) {
    typename L::V value = L::Set(from[0]);
    for (; x < vector_end; x += L::kWidth) L::Store(to + x, Combine<L>(step, value, L::Load(to + x)));
    for (; x < width; ++x) to[x] = Combine<Scalar>(step, from[0], to[x]);
    return;
  }
  for (; x < vector_end; x += L::kWidth) L::Store(to + x, Combine<L>(step, L::Load(from + x), L::Load(to + x)));
  for (; x < width; ++x) to[x] = Combine<Scalar>(step, from[x], to[x]);
}

// A dense run of `count` values, no broadcasting.
template <typename L>
void CombineRun(const VqnEltwiseStep& step, const float* from, float* to, int64_t count) {
  int64_t x = 0;
  for (; x + L::kWidth <= count; x += L::kWidth) L::Store(to + x, Combine<L>(step, L::Load(from + x), L::Load(to + x)));
  for (; x < count; ++x) to[x] = Combine<Scalar>(step, from[x], to[x]);
}

template <typename L>
void EltwiseKernel(const VqnBuffFp32Proxy& in, const VqnBuffFp32Proxy& out, const VqnEltwiseStep& step) {
  // Both rows must have room for the whole vectors.
  int64_t room = in.row_stride < out.row_stride ? in.row_stride : out.row_stride;
  if (step.broadcast.columns) room = out.row_stride;
  for (int32_t i = 0; i < out.n; ++i)
    for (int32_t k = 0; k < out.c; ++k)
      for (int32_t y = 0; y < out.h; ++y) {
        const float* from = in.data + i * in.batch_stride + (step.broadcast.channels ? 0 : k) * in.plane_stride +
                            (step.broadcast.rows ? 0 : y) * in.row_stride;
        float* to = out.data + i * out.batch_stride + k * out.plane_stride + y * out.row_stride;
        CombineRow<L>(step, from, to, out.w, room);
      }
}

}  // namespace
}  // namespace vqn::lanes
