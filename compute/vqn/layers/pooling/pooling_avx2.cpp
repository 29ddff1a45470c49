#include "compute/vqn/layers/math/lanes_avx2.h"
#include "compute/vqn/layers/pooling/pooling_impl.h"
#include "compute/vqn/layers/pooling/pooling_kernel.h"

namespace vqn {

void VqnPoolingAVXImpl::PoolingGlobal_avx(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, int32_t kind) {
  lanes::GlobalPool<lanes::Avx2<false>>(*in, *out, static_cast<lanes::PoolKind>(kind));
}

void VqnPoolingAVXImpl::PoolingCommon_avx(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out,
                                          const VqnPoolingWindow* window, int32_t kind) {
  lanes::WindowPool<lanes::Avx2<false>>(*in, *out, *window, static_cast<lanes::PoolKind>(kind));
}

}  // namespace vqn
