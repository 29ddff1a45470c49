/*
 * Instantiates the shared complex batch normalisation kernel for AVX2 lanes; VqnCplxBNAVX::Forward
 * checks the processor before using it.
 */
#include "compute/vqn/layers/cplx_bn/cplx_bn_kernel.h"
#include "compute/vqn/layers/math/lanes_avx2.h"

namespace vqn {

int VqnCplxBNAVXImpl::Forward_avx(const VqnCplxBN& layer, const VqnBuffFp32Proxy& in, const VqnBuffFp32Proxy& out) {
  lanes::CplxBnKernel<lanes::Avx2<false>>(layer, in, out);
  return 0;
}

}  // namespace vqn
