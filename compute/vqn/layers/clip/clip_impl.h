#pragma once

#include "compute/vqn/data/proxy.h"

// The clip kernels over whole channel planes, each in the file of its instruction set. A NaN input becomes the lower
// bound (then clamped by the upper one).
namespace vqn {

void ClipAVX(float upper, float lower, const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, int thread_count);
void ClipAVXInplace(float upper, float lower, VqnBuffFp32Proxy* data, int thread_count);
void ClipAVX512(float upper, float lower, const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, int thread_count);
void ClipAVX512Inplace(float upper, float lower, VqnBuffFp32Proxy* data, int thread_count);

}  // namespace vqn
