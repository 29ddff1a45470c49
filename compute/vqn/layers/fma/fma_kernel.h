#pragma once

#include <cstdint>

#include "compute/vqn/data/proxy.h"
#include "compute/vqn/layers/math/lanes.h"

// mul[i] · x + add[i] with i the element's NCHW index (row padding not counted), for one lane type: whole vectors
// along each row, then its tail.
namespace vqn::lanes {
namespace {

template <typename L>
void FmaKernel(const float* add, const VqnBuffFp32Proxy& in, const VqnBuffFp32Proxy& out, const float* mul) {
  for (int32_t i = 0; i < out.n; ++i)
    for (int32_t k = 0; k < out.c; ++k)
      for (int32_t y = 0; y < out.h; ++y) {
        const float* from = in.data + i * in.batch_stride + k * in.plane_stride + y * in.row_stride;
        float* to = out.data + i * out.batch_stride + k * out.plane_stride + y * out.row_stride;
        int64_t first = ((int64_t{i} * out.c + k) * out.h + y) * out.w;
        const float* m = mul + first;
        const float* a = add + first;
        int32_t x = 0;
        for (; x + L::kWidth <= out.w; x += L::kWidth)
          L::Store(to + x, L::Add(L::Mul(L::Load(from + x), L::Load(m + x)), L::Load(a + x)));
        for (; x < out.w; ++x) to[x] = m[x] * from[x] + a[x];
      }
}

}  // namespace
}  // namespace vqn::lanes
