/*
 * Runs the shared PReLU kernel with the AVX2 lane type. The in-place form passes one view as both
 * source and target, and the thread count is ignored.
 */
#include "compute/vqn/layers/math/lanes_avx2.h"
#include "compute/vqn/layers/prelu/prelu_impl.h"
#include "compute/vqn/layers/prelu/prelu_kernel.h"

namespace vqn {

int VqnPReLUAVXImpl::Forward_avx(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, int slope_count,
                                 const float* slopes, int) {
  return lanes::PReluKernel<lanes::Avx2<false>>(*in, *out, slope_count, slopes);
}

int VqnPReLUAVXImpl::ForwardInplace_avx(VqnBuffFp32Proxy* data, int slope_count, const float* slopes, int) {
  return lanes::PReluKernel<lanes::Avx2<false>>(*data, *data, slope_count, slopes);
}

}  // namespace vqn
