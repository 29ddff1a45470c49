#pragma once

#include "compute/vqn/data/proxy.h"

// PReLU over NC4HW4 blocks: x where 0 ≤ x, else slope · x, with one slope per channel (two or more slopes) or one
// for all.
namespace vqn {

struct VqnPReLUAVXNc4hw4Impl {
  static int Forward_avx(const VqnBuffFp32Nc4hw4Proxy* in, VqnBuffFp32Nc4hw4Proxy* out, int slope_count,
                         const float* slopes, int thread_count);
  static int ForwardInplace_avx(VqnBuffFp32Nc4hw4Proxy* data, int slope_count, const float* slopes, int thread_count);
};

}  // namespace vqn
