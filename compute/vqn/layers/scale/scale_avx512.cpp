/*
 * Runs the shared scale kernel with the AVX-512 lane type. In place, the same proxy is source and
 * destination; the thread count is accepted but has no effect in either form.
 */
#include "compute/vqn/layers/math/lanes_avx512.h"
#include "compute/vqn/layers/scale/scale_impl.h"
#include "compute/vqn/layers/scale/scale_kernel.h"

namespace vqn {

int VqnScaleAVX512Impl::Forward_avx512(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, const float* scale,
                                       const float* bias, bool has_bias, int) {
  return lanes::ScaleKernel<lanes::Avx512>(*in, *out, scale, bias, has_bias);
}

int VqnScaleAVX512Impl::ForwardInplace_avx512(VqnBuffFp32Proxy* data, const float* scale, const float* bias,
                                              bool has_bias, int) {
  return lanes::ScaleKernel<lanes::Avx512>(*data, *data, scale, bias, has_bias);
}

}  // namespace vqn
