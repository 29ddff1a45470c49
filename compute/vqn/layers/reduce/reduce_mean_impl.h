#pragma once

#include <cstdint>

#include "compute/vqn/data/proxy.h"

// The mean-reduction kernel (AVX2). `threads` is accepted for the callers' sake; the kernel runs on the caller.
namespace vqn {

struct VqnReduceMeanAVXImpl {
  static int Forward_avx(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, int32_t kind, int32_t threads);
};

}  // namespace vqn
