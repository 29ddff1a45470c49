/*
 * Runs the planar softmax kernel with AVX-512 lanes, in place by passing one buffer as both source
 * and target; callers must ensure the processor supports them.
 */
#include "compute/vqn/layers/math/lanes_avx512.h"
#include "compute/vqn/layers/softmax/softmax_impl.h"
#include "compute/vqn/layers/softmax/softmax_kernel.h"

namespace vqn {

int VqnSoftmaxAVX512Impl::Forward_avx512(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, bool approximate, int) {
  return lanes::SoftmaxKernel<lanes::Avx512>(*in, *out, approximate);
}

int VqnSoftmaxAVX512Impl::ForwardInplace_avx512(VqnBuffFp32Proxy* data, bool approximate, int) {
  return lanes::SoftmaxKernel<lanes::Avx512>(*data, *data, approximate);
}

}  // namespace vqn
