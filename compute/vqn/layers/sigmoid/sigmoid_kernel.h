#pragma once

#include "compute/vqn/api/vqn_types.h"
#include "compute/vqn/layers/math/map_elements.h"

// 1 / (e^−x + 1) for one lane type; the scalar form uses the C library's exponential.
namespace vqn::lanes {
namespace {

template <typename L>
int SigmoidKernel(const VqnBuffFp32Proxy& in, const VqnBuffFp32Proxy& out) {
  MapRows<L>(in, out, []<typename M>(typename M::V x, int) {
    typename M::V one = M::Set(1.0f);
    return M::Div(one, M::Add(M::Exp(M::Sub(M::Zero(), x)), one));
  });
  return VQN_OK;
}

}  // namespace
}  // namespace vqn::lanes
