#include "compute/vqn/layers/math/lanes_avx2.h"
#include "compute/vqn/layers/sigmoid/sigmoid_impl.h"
#include "compute/vqn/layers/sigmoid/sigmoid_kernel.h"

namespace vqn {

int VqnSigmoidAVXImpl::Forward_fma(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, int) {
  return lanes::SigmoidKernel<lanes::Avx2<true>>(*in, *out);
}

int VqnSigmoidAVXImpl::ForwardInplace_fma(VqnBuffFp32Proxy* data, int) {
  return lanes::SigmoidKernel<lanes::Avx2<true>>(*data, *data);
}

}  // namespace vqn
