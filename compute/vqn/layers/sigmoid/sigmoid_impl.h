#pragma once

#include "compute/vqn/data/proxy.h"

// The sigmoid kernels, each in the file of its instruction set: whole vectors along each row, the row's tail one
// element at a time; row padding is not touched.
namespace vqn {

struct VqnSigmoidAVXImpl {
  static int Forward_avx(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, int thread_count);
  static int Forward_fma(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, int thread_count);
  static int ForwardInplace_avx(VqnBuffFp32Proxy* data, int thread_count);
  static int ForwardInplace_fma(VqnBuffFp32Proxy* data, int thread_count);
};

struct VqnSigmoidAVX512Impl {
  static int Forward_avx512(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, int thread_count);
  static int ForwardInplace_avx512(VqnBuffFp32Proxy* data, int thread_count);
};

}  // namespace vqn
