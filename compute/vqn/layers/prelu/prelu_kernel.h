#pragma once

#include "compute/vqn/api/vqn_types.h"
#include "compute/vqn/layers/math/map_elements.h"

// x where 0 ≤ x, else slope · x (NaN stays NaN), for one lane type.
namespace vqn::lanes {
namespace {

template <typename L>
int PReluKernel(const VqnBuffFp32Proxy& in, const VqnBuffFp32Proxy& out, int slope_count, const float* slopes) {
  auto op = [slope_count, slopes]<typename M>(typename M::V x, int channel) {
    return M::IfNonNegative(x, x, M::Mul(x, M::Set(slopes[slope_count > 1 ? channel : 0])));
  };
  MapPointwise<L>(in, out, op);
  return VQN_OK;
}

}  // namespace
}  // namespace vqn::lanes
