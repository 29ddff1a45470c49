/*
 * Instantiates the shared filter kernel with the AVX2 lane type and gives it a plain function
 * signature, passing the two proxies on by reference.
 */
#include "compute/vqn/layers/filter_norm/filter_norm.h"
#include "compute/vqn/layers/filter_norm/filter_norm_kernel.h"
#include "compute/vqn/layers/math/lanes_avx2.h"

namespace vqn {

void FilterNormAVX(uint32_t kernel_h, uint32_t kernel_w, float lower, float upper, const float* weights,
                   const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out) {
  lanes::FilterNormKernel<lanes::Avx2<false>>(kernel_h, kernel_w, lower, upper, weights, *in, *out);
}

}  // namespace vqn
