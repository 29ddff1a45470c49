#pragma once

#include "compute/vqn/layers/math/map_elements.h"

// ELU, hard sigmoid and hard swish for one lane type.
namespace vqn::lanes {
namespace {

// x where 0 ≤ x, else alpha · (e^x − 1); with alpha 0 (a NaN alpha is not 0) the rectifier, NaN giving 0.
template <typename L>
void EluKernel(const VqnBuffFp32Proxy& in, const VqnBuffFp32Proxy& out, float alpha) {
  if (alpha == 0.0f)
    return MapPointwise<L>(in, out, []<typename M>(typename M::V x, int) { return M::Max(x, M::Zero()); });
  MapPointwise<L>(in, out, [alpha]<typename M>(typename M::V x, int) {
    return M::IfNonNegative(x, x, M::Mul(M::Set(alpha), M::Add(M::Exp(x), M::Set(-1.0f))));
  });
}

// min(max(x + 3, 0), 6) / 6, NaN staying NaN: the bound of 1 is taken with the value second.
template <typename M>
typename M::V HardSigmoid(typename M::V x) {
  typename M::V t = M::Add(x, M::Set(3.0f));
  return M::Min(M::Set(1.0f), M::Div(M::Max(M::Zero(), t), M::Set(6.0f)));
}

}  // namespace
}  // namespace vqn::lanes
