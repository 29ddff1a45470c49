/*
 * Instantiates the shared normalisation templates with AVX2 lanes behind ordinary functions.
 * Nothing is checked here: callers must make sure that the CPU has AVX2 and that the weights cover
 * the data.
 */
#include "compute/vqn/layers/layer_norm/layer_norm_impl.h"
#include "compute/vqn/layers/layer_norm/layer_norm_kernel.h"
#include "compute/vqn/layers/math/lanes_avx2.h"

namespace vqn {

void LayerNormAVX(const VqnBuffFp32Proxy* in, int norm_axis, bool affine, float eps, const float* gamma,
                  const float* beta, VqnBuffFp32Proxy* out) {
  lanes::LayerNormKernel<lanes::Avx2<false>>(*in, *out, norm_axis, eps, affine ? gamma : nullptr,
                                             affine ? beta : nullptr);
}

void NormAVX(const VqnBuffFp32Proxy* in, float eps, const float* gamma, const float* beta, VqnBuffFp32Proxy* out) {
  lanes::InstanceNormKernel<lanes::Avx2<false>>(*in, *out, eps, gamma, beta);
}

void NormAVXInplace(VqnBuffFp32Proxy* data, float eps, const float* gamma, const float* beta) {
  lanes::InstanceNormKernel<lanes::Avx2<false>>(*data, *data, eps, gamma, beta);
}

// Unlike NormAVX, this needs both weights, since the kernel offsets and reads them without a null
// test. Only whole groups are processed: with 10 channels and per_group 4, channels 8 and 9 are
// not written. per_group must be positive for the loop to advance.
void GroupNormAVX(const VqnBuffFp32Proxy* in, int32_t per_group, float eps, const float* gamma, const float* beta,
                  VqnBuffFp32Proxy* out) {
  lanes::GroupNormKernel<lanes::Avx2<false>>(*in, *out, per_group, eps, gamma, beta);
}

}  // namespace vqn
