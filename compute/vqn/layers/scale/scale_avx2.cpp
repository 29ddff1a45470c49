/*
 * Runs the shared scale kernel with the AVX2 lane type. The in-place form passes one proxy as both
 * source and destination, and both forms ignore the thread count they are given.
 */
#include "compute/vqn/layers/math/lanes_avx2.h"
#include "compute/vqn/layers/scale/scale_impl.h"
#include "compute/vqn/layers/scale/scale_kernel.h"

namespace vqn {

int VqnScaleAVXImpl::Forward_avx(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, const float* scale,
                                 const float* bias, bool has_bias, int) {
  return lanes::ScaleKernel<lanes::Avx2<false>>(*in, *out, scale, bias, has_bias);
}

int VqnScaleAVXImpl::ForwardInplace_avx(VqnBuffFp32Proxy* data, const float* scale, const float* bias, bool has_bias,
                                        int) {
  return lanes::ScaleKernel<lanes::Avx2<false>>(*data, *data, scale, bias, has_bias);
}

}  // namespace vqn
