#pragma once

#include "compute/vqn/data/proxy.h"
#include "compute/vqn/layers/math/lanes.h"

// Element-wise drivers over fp32 planar views, written once for every lane type. `op` is a generic lambda
// `[]<typename L>(typename L::V x, int channel)`; the views may be the same (in place).
namespace vqn::lanes {
namespace {

template <typename L, typename Op>
typename L::V Apply(Op& op, typename L::V x, int channel) {
  return op.template operator()<L>(x, channel);
}

// Each row in whole vectors as far as they fit, the rest one element at a time. Row padding is neither read nor
// written.
template <typename L, typename Op>
void MapRows(const VqnBuffFp32Proxy& in, const VqnBuffFp32Proxy& out, Op op) {
  for (int32_t i = 0; i < out.n; ++i)
    for (int32_t k = 0; k < out.c; ++k)
      for (int32_t y = 0; y < out.h; ++y) {
        const float* from = in.data + i * in.batch_stride + k * in.plane_stride + y * in.row_stride;
        float* to = out.data + i * out.batch_stride + k * out.plane_stride + y * out.row_stride;
        int32_t x = 0;
        for (; x + L::kWidth <= out.w; x += L::kWidth) L::Store(to + x, Apply<L>(op, L::Load(from + x), k));
        for (; x < out.w; ++x) to[x] = Apply<Scalar>(op, from[x], k);
      }
}

// A tensor one value wide: the column of each plane in groups of whole vectors, gathered from and scattered back to
// rows `row_stride` apart, the rest one element at a time.
template <typename L, typename Op>
void MapColumns(const VqnBuffFp32Proxy& in, const VqnBuffFp32Proxy& out, Op op) {
  float group[L::kWidth];
  for (int32_t i = 0; i < out.n; ++i)
    for (int32_t k = 0; k < out.c; ++k) {
      const float* from = in.data + i * in.batch_stride + k * in.plane_stride;
      float* to = out.data + i * out.batch_stride + k * out.plane_stride;
      int32_t y = 0;
      for (; y + L::kWidth <= out.h; y += L::kWidth) {
        for (int lane = 0; lane < L::kWidth; ++lane) group[lane] = from[(y + lane) * in.row_stride];
        L::Store(group, Apply<L>(op, L::Load(group), k));
        for (int lane = 0; lane < L::kWidth; ++lane) to[(y + lane) * out.row_stride] = group[lane];
      }
      for (; y < out.h; ++y) to[y * out.row_stride] = Apply<Scalar>(op, from[y * in.row_stride], k);
    }
}

// Whole channel planes in vectors, row padding included, when both views' planes divide into vectors; otherwise as
// MapRows. For functions of one element, whose padding lanes affect nothing else.
template <typename L, typename Op>
void MapPlanes(const VqnBuffFp32Proxy& in, const VqnBuffFp32Proxy& out, Op op) {
  bool planes_fit = L::kWidth > 1 && in.plane_stride == out.plane_stride && out.plane_stride % L::kWidth == 0 &&
                    out.plane_stride == int64_t{out.h} * out.row_stride;
  if (!planes_fit) return MapRows<L>(in, out, op);
  for (int32_t i = 0; i < out.n; ++i)
    for (int32_t k = 0; k < out.c; ++k) {
      const float* from = in.data + i * in.batch_stride + k * in.plane_stride;
      float* to = out.data + i * out.batch_stride + k * out.plane_stride;
      for (int64_t x = 0; x < out.plane_stride; x += L::kWidth) L::Store(to + x, Apply<L>(op, L::Load(from + x), k));
    }
}

// A function of one element: the plain form stops at each row's width, the vector forms cover whole planes.
template <typename L, typename Op>
void MapPointwise(const VqnBuffFp32Proxy& in, const VqnBuffFp32Proxy& out, Op op) {
  if constexpr (L::kWidth == 1)
    MapRows<L>(in, out, op);
  else
    MapPlanes<L>(in, out, op);
}

}  // namespace
}  // namespace vqn::lanes
