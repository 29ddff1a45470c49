/*
 * Runs the shared multiply-add kernel with the AVX2 lane type; the in-place form passes one view
 * as both source and target.
 */
#include "compute/vqn/layers/fma/fma_impl.h"
#include "compute/vqn/layers/fma/fma_kernel.h"
#include "compute/vqn/layers/math/lanes_avx2.h"

namespace vqn {

void FmaAVX(const float* add, const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, const float* mul) {
  lanes::FmaKernel<lanes::Avx2<false>>(add, *in, *out, mul);
}

void FmaAVXInplace(const float* add, VqnBuffFp32Proxy* data, const float* mul) {
  lanes::FmaKernel<lanes::Avx2<false>>(add, *data, *data, mul);
}

}  // namespace vqn
