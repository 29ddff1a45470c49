/*
 * Instantiates the PReLU kernel for the AVX-512 lane type, either from one view to another or over
 * a single view in place. The unnamed last argument, the thread count, has no effect.
 */
#include "compute/vqn/layers/math/lanes_avx512.h"
#include "compute/vqn/layers/prelu/prelu_impl.h"
#include "compute/vqn/layers/prelu/prelu_kernel.h"

namespace vqn {

int VqnPReLUAVX512Impl::Forward_avx512(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, int slope_count,
                                       const float* slopes, int) {
  return lanes::PReluKernel<lanes::Avx512>(*in, *out, slope_count, slopes);
}

int VqnPReLUAVX512Impl::ForwardInplace_avx512(VqnBuffFp32Proxy* data, int slope_count, const float* slopes, int) {
  return lanes::PReluKernel<lanes::Avx512>(*data, *data, slope_count, slopes);
}

}  // namespace vqn
