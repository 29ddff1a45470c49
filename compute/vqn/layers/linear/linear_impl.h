#pragma once

#include "compute/vqn/data/proxy.h"

// The fully connected kernels (AVX2): each output element is its bias plus the product of one input row with one
// weight row. Only the row's own `num_input` values are read, never its padding. Both run on the calling thread.
namespace vqn {

int LinearImplSingleThread(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, int num_input, const float* weights,
                           const float* bias, int thread_count);
int LinearImplMultiThread(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, int num_input, const float* weights,
                          const float* bias, int thread_count);

}  // namespace vqn
