/*
 * Binds the ReLU kernel to AVX2 lanes. The in-place entry uses its one view for reading and
 * writing, and the thread count goes unused in both.
 */
#include "compute/vqn/layers/math/lanes_avx2.h"
#include "compute/vqn/layers/relu/relu_impl.h"
#include "compute/vqn/layers/relu/relu_kernel.h"

namespace vqn {

int VqnReLUAVXImpl::Forward_avx(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, float slope, const char* type, int) {
  return lanes::ReluKernel<lanes::Avx2<false>>(*in, *out, slope, type);
}

int VqnReLUAVXImpl::ForwardInplace_avx(VqnBuffFp32Proxy* data, float slope, const char* type, int) {
  return lanes::ReluKernel<lanes::Avx2<false>>(*data, *data, slope, type);
}

}  // namespace vqn
