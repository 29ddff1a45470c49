/*
 * Gives the ReLU kernel its AVX-512 entry points, one with separate views and one that overwrites
 * its input. Both return the kernel's status and ignore the thread count.
 */
#include "compute/vqn/layers/math/lanes_avx512.h"
#include "compute/vqn/layers/relu/relu_impl.h"
#include "compute/vqn/layers/relu/relu_kernel.h"

namespace vqn {

int VqnReLUAVX512Impl::Forward_avx512(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, float slope, const char* type,
                                      int) {
  return lanes::ReluKernel<lanes::Avx512>(*in, *out, slope, type);
}

int VqnReLUAVX512Impl::ForwardInplace_avx512(VqnBuffFp32Proxy* data, float slope, const char* type, int) {
  return lanes::ReluKernel<lanes::Avx512>(*data, *data, slope, type);
}

}  // namespace vqn
