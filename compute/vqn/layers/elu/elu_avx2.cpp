/*
 * Runs the shared ELU kernel on AVX2 lanes; in place, one proxy is both source and destination.
 * The thread count is ignored.
 */
#include "compute/vqn/layers/elu/elu_impl.h"
#include "compute/vqn/layers/elu/elu_kernel.h"
#include "compute/vqn/layers/math/lanes_avx2.h"

namespace vqn {

int VQNELUAVXImpl::Forward_avx(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, float alpha, int) {
  lanes::EluKernel<lanes::Avx2<false>>(*in, *out, alpha);
  return 0;
}

int VQNELUAVXImpl::ForwardInplace_avx(VqnBuffFp32Proxy* data, float alpha, int) {
  lanes::EluKernel<lanes::Avx2<false>>(*data, *data, alpha);
  return 0;
}

}  // namespace vqn
