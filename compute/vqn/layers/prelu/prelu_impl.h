#pragma once

#include "compute/vqn/data/proxy.h"

// The PReLU family's vector kernels over whole channel planes, each in the file of its instruction set. `slopes`
// holds one slope for all channels when `slope_count` is 1, else one per channel.
namespace vqn {

struct VqnPReLUAVXImpl {
  static int Forward_avx(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, int slope_count, const float* slopes,
                         int thread_count);
  static int ForwardInplace_avx(VqnBuffFp32Proxy* data, int slope_count, const float* slopes, int thread_count);
};

struct VqnPReLUAVX512Impl {
  static int Forward_avx512(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, int slope_count, const float* slopes,
                            int thread_count);
  static int ForwardInplace_avx512(VqnBuffFp32Proxy* data, int slope_count, const float* slopes, int thread_count);
};

}  // namespace vqn
