/*
 * Runs the shared mean kernel with AVX2 lanes and reciprocal scaling of channel sums; the thread
 * argument is ignored.
 */
#include "compute/vqn/layers/math/lanes_avx2.h"
#include "compute/vqn/layers/reduce/reduce_mean_impl.h"
#include "compute/vqn/layers/reduce/reduce_mean_kernel.h"

namespace vqn {

int VqnReduceMeanAVXImpl::Forward_avx(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, int32_t kind, int32_t) {
  lanes::ReduceMeanKernel<lanes::Avx2<false>, true>(*in, *out, kind);
  return 0;
}

}  // namespace vqn
