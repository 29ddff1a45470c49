#pragma once

#include "compute/vqn/data/proxy.h"

// The scale kernels over whole channel planes, each in the file of its instruction set. `bias` may be null when
// `has_bias` is false.
namespace vqn {

struct VqnScaleAVXImpl {
  static int Forward_avx(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, const float* scale, const float* bias,
                         bool has_bias, int thread_count);
  static int ForwardInplace_avx(VqnBuffFp32Proxy* data, const float* scale, const float* bias, bool has_bias,
                                int thread_count);
};

struct VqnScaleAVX512Impl {
  static int Forward_avx512(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, const float* scale, const float* bias,
                            bool has_bias, int thread_count);
  static int ForwardInplace_avx512(VqnBuffFp32Proxy* data, const float* scale, const float* bias, bool has_bias,
                                   int thread_count);
};

}  // namespace vqn
