/*
 * Runs the shared pooling templates with the AVX-512 lane type. The two methods unpack the wrapped
 * kernel object into plain arguments for the free functions, and the windowed one packs them into
 * a new shape object, because WindowPool takes its kernel and stride from there.
 */
#include "compute/vqn/layers/math/lanes_avx512.h"
#include "compute/vqn/layers/pooling/pooling_impl.h"
#include "compute/vqn/layers/pooling/pooling_kernel.h"

namespace vqn {

int VqnPoolingAVX512Impl::PoolingGlobal_avx512(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out,
                                               int32_t thread_count) const {
  return PoolingGlobal_Avx512_Impl(impl.pooling_type, in, out, thread_count);
}

int VqnPoolingAVX512Impl::PoolingCommon_avx512(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out,
                                               int32_t thread_count) const {
  return PoolingCommon_Avx512_Impl(impl.pooling_type, impl.kernel, impl.kernel_w, impl.kernel_h, impl.stride,
                                   impl.stride_w, impl.stride_h, in, out, thread_count);
}

int PoolingGlobal_Avx512_Impl(int32_t pooling_type, const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, int32_t) {
  lanes::GlobalPool<lanes::Avx512>(*in, *out, static_cast<lanes::PoolKind>(pooling_type));
  return 0;
}

int PoolingCommon_Avx512_Impl(int32_t pooling_type, int32_t kernel, int32_t kernel_w, int32_t kernel_h, int32_t stride,
                              int32_t stride_w, int32_t stride_h, const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out,
                              int32_t) {
  // Default construction leaves the fields indeterminate, so each one is assigned here before
  // WindowPool reads the shape; a field added to the struct needs its own assignment.
  VqnPoolingAVXImpl shape;
  shape.pooling_type = pooling_type;
  shape.kernel = kernel, shape.kernel_w = kernel_w, shape.kernel_h = kernel_h;
  shape.stride = stride, shape.stride_w = stride_w, shape.stride_h = stride_h;
  shape.pad = 0;
  shape.global = false;
  // Shape paths are always on here, whereas the AVX form lets its caller choose.
  lanes::WindowPool<lanes::Avx512>(*in, *out, shape, true);
  return 0;
}

}  // namespace vqn
