#pragma once

#include "compute/vqn/layers/math/map_elements.h"

// The lower bound where it is greater than x, then the upper bound where it is less. The plain form keeps a NaN;
// the vector forms take each bound as the second operand, so a NaN becomes the lower bound.
namespace vqn::lanes {
namespace {

template <typename L>
void ClipKernel(const VqnBuffFp32Proxy& in, const VqnBuffFp32Proxy& out, float lower, float upper) {
  MapPointwise<L>(in, out, [lower, upper]<typename M>(typename M::V x, int) {
    if constexpr (M::kWidth == 1)
      return M::Min(M::Set(upper), M::Max(M::Set(lower), x));
    else
      return M::Min(M::Max(x, M::Set(lower)), M::Set(upper));
  });
}

}  // namespace
}  // namespace vqn::lanes
