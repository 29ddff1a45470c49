#pragma once

#include "compute/vqn/data/proxy.h"

// The multiply-add kernels (AVX2). The weights hold one entry per element of the views' shape.
namespace vqn {

void FmaAVX(const float* add, const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, const float* mul);
void FmaAVXInplace(const float* add, VqnBuffFp32Proxy* data, const float* mul);

}  // namespace vqn
