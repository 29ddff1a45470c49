#pragma once

#include <cstdint>

#include "compute/vqn/data/proxy.h"

// The pooling kernels. A kernel object is built from the layer for every call; its operations live in the file of
// their instruction set. Pooling type 0 is the maximum, 1 the average.
namespace vqn {

class VqnPooling;

struct VqnPoolingAVXImpl {
  // Trivial, so that no constructor code is shared between files of different instruction sets; every field is
  // set by whoever builds one.
  VqnPoolingAVXImpl() = default;
  explicit VqnPoolingAVXImpl(const VqnPooling& layer);

  // Both return 0. With `shape_paths` false every window is pooled element by element. The thread count is not
  // used: the kernels run on the calling thread.
  int PoolingGlobal_avx(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, int32_t thread_count) const;
  int PoolingCommon_avx(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, bool shape_paths,
                        int32_t thread_count) const;

  int32_t pooling_type;
  int32_t kernel;  // the kernel width when width and height are equal, else 0
  int32_t kernel_w;
  int32_t kernel_h;
  int32_t stride;  // likewise for the stride
  int32_t stride_w;
  int32_t stride_h;
  int32_t pad;  // always 0: the kernels receive the already padded source
  bool global;
};

struct VqnPoolingAVX512Impl {
  explicit VqnPoolingAVX512Impl(const VqnPooling& layer);

  int PoolingGlobal_avx512(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, int32_t thread_count) const;
  int PoolingCommon_avx512(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, int32_t thread_count) const;

  VqnPoolingAVXImpl impl;
};

int PoolingGlobal_Avx512_Impl(int32_t pooling_type, const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out,
                              int32_t thread_count);
int PoolingCommon_Avx512_Impl(int32_t pooling_type, int32_t kernel, int32_t kernel_w, int32_t kernel_h, int32_t stride,
                              int32_t stride_w, int32_t stride_h, const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out,
                              int32_t thread_count);

}  // namespace vqn
