#pragma once

#include "compute/vqn/data/proxy.h"

// The tanh kernels (AVX2): 1 − 2 / (e^2x + 1) with an estimated reciprocal. The row kernels work along rows; the
// `_h_opt` kernels serve tensors one value wide and work down each plane's column.
namespace vqn {

struct VqnTanhAVXImpl {
  static int Forward_avx(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out);
  static int Forward_avx_h_opt(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out);
  static int ForwardInplace_avx(VqnBuffFp32Proxy* data);
  static int ForwardInplace_avx_h_opt(VqnBuffFp32Proxy* data);
};

}  // namespace vqn
