#pragma once

#include "compute/vqn/data/proxy.h"

// The softmax kernels over the channels of each position, each in the file of its instruction set. With
// `approximate` whole vectors of positions use the vector exponential; the rest, and everything without it, use the
// C library's.
namespace vqn {

struct VqnSoftmaxAVXImpl {
  static int Forward_avx(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, bool approximate, int thread_count);
  static int ForwardInplace_avx(VqnBuffFp32Proxy* data, bool approximate, int thread_count);
};

struct VqnSoftmaxAVX512Impl {
  static int Forward_avx512(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, bool approximate, int thread_count);
  static int ForwardInplace_avx512(VqnBuffFp32Proxy* data, bool approximate, int thread_count);
};

}  // namespace vqn
