#pragma once

#include "compute/vqn/data/proxy.h"

// The ELU kernels (AVX2), over whole channel planes.
namespace vqn {

struct VQNELUAVXImpl {
  static int Forward_avx(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, float alpha, int thread_count);
  static int ForwardInplace_avx(VqnBuffFp32Proxy* data, float alpha, int thread_count);
};

}  // namespace vqn
