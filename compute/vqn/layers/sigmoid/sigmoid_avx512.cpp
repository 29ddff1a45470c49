#include "compute/vqn/layers/math/lanes_avx512.h"
#include "compute/vqn/layers/sigmoid/sigmoid_impl.h"
#include "compute/vqn/layers/sigmoid/sigmoid_kernel.h"

namespace vqn {

int VqnSigmoidAVX512Impl::Forward_avx512(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, int) {
  return lanes::SigmoidKernel<lanes::Avx512>(*in, *out);
}

int VqnSigmoidAVX512Impl::ForwardInplace_avx512(VqnBuffFp32Proxy* data, int) {
  return lanes::SigmoidKernel<lanes::Avx512>(*data, *data);
}

}  // namespace vqn
