#pragma once

#include <cstdint>

#include "compute/vqn/data/proxy.h"

// The pooling kernels, each in the file of its instruction set. `kind` 0 is the maximum, 1 the average.
namespace vqn {

struct VqnPoolingWindow {
  int32_t kernel_w = 1, kernel_h = 1, stride_w = 1, stride_h = 1, left = 0, top = 0;
};

struct VqnPoolingAVXImpl {
  static void PoolingGlobal_avx(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, int32_t kind);
  static void PoolingCommon_avx(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, const VqnPoolingWindow* window,
                                int32_t kind);
};

struct VqnPoolingAVX512Impl {
  static void PoolingGlobal_avx512(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, int32_t kind);
  static void PoolingCommon_avx512(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, const VqnPoolingWindow* window,
                                   int32_t kind);
};

}  // namespace vqn
