#pragma once

#include <cstring>

#include "compute/vqn/api/vqn_types.h"
#include "compute/vqn/layers/math/map_elements.h"

// The ReLU family's kernel for one lane type. The plain layer's rows stop at the row width; the vector forms cover
// whole planes.
namespace vqn::lanes {
namespace {

template <typename L>
int ReluKernel(const VqnBuffFp32Proxy& in, const VqnBuffFp32Proxy& out, float slope, const char* type) {
  auto run = [&](auto op) {
    MapPointwise<L>(in, out, op);
    return VQN_OK;
  };
  if (std::strcmp(type, "ReLU") == 0) {
    // A NaN slope counts as non-zero.
    if (!(slope == 0.0f))
      return run(
          [slope]<typename M>(typename M::V x, int) { return M::IfNonNegative(x, x, M::Mul(x, M::Set(slope))); });
    return run([]<typename M>(typename M::V x, int) { return M::IfNonNegative(x, x, M::Zero()); });
  }
  if (std::strcmp(type, "ReLUX") == 0)
    return run([slope]<typename M>(typename M::V x, int) {
      typename M::V bound = M::Set(slope);
      typename M::V y = M::IfNonNegative(x, x, M::Zero());
      // y > bound ? bound : y
      return M::IfNonNegative(M::Sub(bound, y), y, bound);
    });
  return VQN_ERR_NOT_SUPPORTED;
}

}  // namespace
}  // namespace vqn::lanes
