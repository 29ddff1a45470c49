/*
 * Instantiates the element-wise templates for AVX2 lanes: one entry walks strided rows with
 * broadcasting, the other combines a flat run and ignores the broadcast selector.
 */
#include "compute/vqn/layers/eltwise/eltwise_kernel.h"
#include "compute/vqn/layers/math/lanes_avx2.h"

namespace vqn {

void VqnEltwiseAVXImpl::Combine_avx(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, const VqnEltwiseStep* step) {
  lanes::EltwiseKernel<lanes::Avx2<false>>(*in, *out, *step);
}

void VqnEltwiseAVXNc4hw4Impl::Combine_avx(const float* in, float* out, int64_t count, const VqnEltwiseStep* step) {
  lanes::CombineRun<lanes::Avx2<false>>(*step, in, out, count);
}

}  // namespace vqn
