#pragma once

#include "compute/vqn/data/proxy.h"

// The layer-normalisation kernel (AVX2). `norm_axis` 1 normalises each image over c, h, w; 2 each channel over h, w;
// 3 each row. With `affine` each element is then scaled and shifted by the weights of its place in the group.
namespace vqn {

void LayerNormAVX(const VqnBuffFp32Proxy* in, int norm_axis, bool affine, float eps, const float* gamma,
                  const float* beta, VqnBuffFp32Proxy* out);

// Instance normalisation: each channel plane of each image, then gamma[c] and beta[c] (null: 1 and 0). In place
// when both views are the same.
void NormAVX(const VqnBuffFp32Proxy* in, float eps, const float* gamma, const float* beta, VqnBuffFp32Proxy* out);
void NormAVXInplace(VqnBuffFp32Proxy* data, float eps, const float* gamma, const float* beta);

// Group normalisation: each image's channels in groups of `per_group`, then gamma[c] and beta[c].
void GroupNormAVX(const VqnBuffFp32Proxy* in, int32_t per_group, float eps, const float* gamma, const float* beta,
                  VqnBuffFp32Proxy* out);

}  // namespace vqn
