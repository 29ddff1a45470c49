/*
 * Instantiates the row-wise element-wise kernel for AVX-512 lanes; callers must check CPU support
 * before entering it.
 */
#include "compute/vqn/layers/eltwise/eltwise_kernel.h"
#include "compute/vqn/layers/math/lanes_avx512.h"

namespace vqn {

void VqnEltwiseAVX512Impl::Combine_avx512(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out,
                                          const VqnEltwiseStep* step) {
  lanes::EltwiseKernel<lanes::Avx512>(*in, *out, *step);
}

}  // namespace vqn
