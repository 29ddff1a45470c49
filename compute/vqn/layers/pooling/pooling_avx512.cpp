#include "compute/vqn/layers/math/lanes_avx512.h"
#include "compute/vqn/layers/pooling/pooling_impl.h"
#include "compute/vqn/layers/pooling/pooling_kernel.h"

namespace vqn {

void VqnPoolingAVX512Impl::PoolingGlobal_avx512(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, int32_t kind) {
  lanes::GlobalPool<lanes::Avx512>(*in, *out, static_cast<lanes::PoolKind>(kind));
}

void VqnPoolingAVX512Impl::PoolingCommon_avx512(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out,
                                                const VqnPoolingWindow* window, int32_t kind) {
  lanes::WindowPool<lanes::Avx512>(*in, *out, *window, static_cast<lanes::PoolKind>(kind));
}

}  // namespace vqn
