/*
 * Maps tanh over whole tensors with AVX2 lanes, along rows or down columns. The in-place forms
 * call the ordinary ones with the same buffer twice.
 */
#include "compute/vqn/layers/math/lanes_avx2.h"
#include "compute/vqn/layers/math/map_elements.h"
#include "compute/vqn/layers/tanh/tanh_impl.h"

namespace vqn {
namespace {

using Lanes = lanes::Avx2<false>;

// M cannot be deduced from typename M::V, so the mapping code has to name the lane type explicitly
// when it calls this.
constexpr auto kTanh = []<typename M>(typename M::V x, int) { return M::Tanh(x); };

}  // namespace

int VqnTanhAVXImpl::Forward_avx(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out) {
  lanes::MapRows<Lanes>(*in, *out, kTanh);
  return 0;
}

int VqnTanhAVXImpl::Forward_avx_h_opt(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out) {
  lanes::MapColumns<Lanes>(*in, *out, kTanh);
  return 0;
}

int VqnTanhAVXImpl::ForwardInplace_avx(VqnBuffFp32Proxy* data) { return Forward_avx(data, data); }

int VqnTanhAVXImpl::ForwardInplace_avx_h_opt(VqnBuffFp32Proxy* data) { return Forward_avx_h_opt(data, data); }

}  // namespace vqn
