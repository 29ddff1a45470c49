#pragma once

#include "compute/vqn/layers/math/map_elements.h"

// scale[c] · x + bias[c] (0 without a bias, still added) for one lane type.
namespace vqn::lanes {
namespace {

template <typename L>
int ScaleKernel(const VqnBuffFp32Proxy& in, const VqnBuffFp32Proxy& out, const float* scale, const float* bias,
                bool has_bias) {
  MapPointwise<L>(in, out, [=]<typename M>(typename M::V x, int channel) {
    return M::Add(M::Mul(M::Set(scale[channel]), x), M::Set(has_bias ? bias[channel] : 0.0f));
  });
  return 0;
}

}  // namespace
}  // namespace vqn::lanes
