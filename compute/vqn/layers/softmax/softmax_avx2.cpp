#include "compute/vqn/layers/math/lanes_avx2.h"
#include "compute/vqn/layers/softmax/softmax_impl.h"
#include "compute/vqn/layers/softmax/softmax_kernel.h"

namespace vqn {

int VqnSoftmaxAVXImpl::Forward_avx(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, bool approximate, int) {
  return lanes::SoftmaxKernel<lanes::Avx2<false>>(*in, *out, approximate);
}

int VqnSoftmaxAVXImpl::ForwardInplace_avx(VqnBuffFp32Proxy* data, bool approximate, int) {
  return lanes::SoftmaxKernel<lanes::Avx2<false>>(*data, *data, approximate);
}

}  // namespace vqn
