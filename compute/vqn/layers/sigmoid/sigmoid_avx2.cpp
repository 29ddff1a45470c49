#include "compute/vqn/layers/math/lanes_avx2.h"
#include "compute/vqn/layers/sigmoid/sigmoid_impl.h"
#include "compute/vqn/layers/sigmoid/sigmoid_kernel.h"

namespace vqn {

int VqnSigmoidAVXImpl::Forward_avx(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, int) {
  return lanes::SigmoidKernel<lanes::Avx2<false>>(*in, *out);
}

int VqnSigmoidAVXImpl::ForwardInplace_avx(VqnBuffFp32Proxy* data, int) {
  return lanes::SigmoidKernel<lanes::Avx2<false>>(*data, *data);
}

}  // namespace vqn
