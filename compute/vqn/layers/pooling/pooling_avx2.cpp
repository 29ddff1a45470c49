/*
 * Runs the shared pooling templates with the AVX2 lane type. Pooling type, kernel and stride come
 * from the fields of the kernel object, so these must all be set before either call.
 */
#include "compute/vqn/layers/math/lanes_avx2.h"
#include "compute/vqn/layers/pooling/pooling_impl.h"
#include "compute/vqn/layers/pooling/pooling_kernel.h"

namespace vqn {

int VqnPoolingAVXImpl::PoolingGlobal_avx(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, int32_t) const {
  lanes::GlobalPool<lanes::Avx2<false>>(*in, *out, static_cast<lanes::PoolKind>(pooling_type));
  return 0;
}

int VqnPoolingAVXImpl::PoolingCommon_avx(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, bool shape_paths,
                                         int32_t) const {
  // The whole object goes in as the shape; a caller passing shape_paths false gets PoolOne for
  // every output element.
  lanes::WindowPool<lanes::Avx2<false>>(*in, *out, *this, shape_paths);
  return 0;
}

}  // namespace vqn
