/*
 * Maps every kernel name to one shared direct convolution, passing the sizes that the name fixes
 * as template arguments and the others through the record. `VQN_CONV_AVX_FMA` must be defined
 * before the inclusion, as it selects which instantiations are emitted. `multi_thread` is not
 * handed on, so both of its values make the same call.
 */
#pragma once

#include "compute/vqn/kernels/conv_direct.h"
#include "compute/vqn/layers/convolution/avx/convolution_avx_impl.h"
#include "compute/vqn/layers/math/lanes_avx2.h"

// The kernels' bodies for one `use_fma`; included by the file compiled for it, which instantiates them.
namespace vqn {

namespace {

// Sizes fixed by the kernel's name; 0 where the record gives them.
template <bool use_fma, int kKw, int kKh, int kSw, int kSh>
int Direct(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, VqnConvolutionAVXImplProxy* impl) {
  // Width comes before height in each pair. The pads are left out because the input arrives
  // already padded.
  lanes::DirectShape k{*impl->kernel_w, *impl->kernel_h, *impl->stride_w, *impl->stride_h,
                       *impl->dilate_x, *impl->dilate_y, *impl->group,    impl->weight_data};
  lanes::DirectConvolution<lanes::Avx2<use_fma>, kKw, kKh, kSw, kSh>(*in, *out, k);
  return 0;
}

}  // namespace

// The explicit instantiations let `ConvCaseSelect`, which sees only declarations, link against
// these bodies. A new kernel needs a declaration in the implementation struct and a row below.
#define VQN_CONV_AVX_DIRECT(name, kw, kh, sw, sh)                                                               \
  template <bool multi_thread, bool use_fma>                                                                    \
  int VqnConvolutionAVXImpl::name(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out,                            \
                                  VqnConvolutionAVXImplProxy* impl) {                                           \
    return Direct<use_fma, kw, kh, sw, sh>(in, out, impl);                                                      \
  }                                                                                                             \
  template int VqnConvolutionAVXImpl::name<false, VQN_CONV_AVX_FMA>(const VqnBuffFp32Proxy*, VqnBuffFp32Proxy*, \
                                                                    VqnConvolutionAVXImplProxy*);               \
  template int VqnConvolutionAVXImpl::name<true, VQN_CONV_AVX_FMA>(const VqnBuffFp32Proxy*, VqnBuffFp32Proxy*,  \
                                                                   VqnConvolutionAVXImplProxy*);

// The numbers are kernel width, kernel height, then the strides; go by them, since some names put
// the height first (`Convoluiont1x3S1G1Dx` is 3 wide) and others the width (`Convolution1x2S1G1`
// is 2 high). Dilation and groups come from the record, so `DepthWise3x3S1` passes the same sizes
// as `Convoluiont3x3S1G1`.
VQN_CONV_AVX_DIRECT(Convoluiont3x3S1G1, 3, 3, 1, 1)
VQN_CONV_AVX_DIRECT(Convoluiont3x3S2G1, 3, 3, 2, 2)
VQN_CONV_AVX_DIRECT(Convoluiont3x3S1G1Dx, 3, 3, 1, 1)
VQN_CONV_AVX_DIRECT(Convoluiont1x3S1G1Dx, 3, 1, 1, 1)
VQN_CONV_AVX_DIRECT(Convoluiont3x1S1G1Dx, 1, 3, 1, 1)
VQN_CONV_AVX_DIRECT(DepthWise3x3S1, 3, 3, 1, 1)
VQN_CONV_AVX_DIRECT(DepthWise3x3S2, 3, 3, 2, 2)
VQN_CONV_AVX_DIRECT(DepthWise5x5S1, 5, 5, 1, 1)
VQN_CONV_AVX_DIRECT(DepthWise5x5S2, 5, 5, 2, 2)
VQN_CONV_AVX_DIRECT(DepthWise3x3S1Dx, 3, 3, 1, 1)
VQN_CONV_AVX_DIRECT(Convolution1x2S1G1, 1, 2, 1, 1)
VQN_CONV_AVX_DIRECT(Convolution1x3S1G1, 1, 3, 1, 1)
VQN_CONV_AVX_DIRECT(ConvoluiontW1, 1, 0, 0, 0)
VQN_CONV_AVX_DIRECT(ConvoluiontW3, 3, 0, 0, 0)
VQN_CONV_AVX_DIRECT(ConvoluiontW5, 5, 0, 0, 0)
VQN_CONV_AVX_DIRECT(ConvoluiontW7, 7, 0, 0, 0)
VQN_CONV_AVX_DIRECT(Convoluiont5x1S2G1, 5, 1, 2, 1)

#undef VQN_CONV_AVX_DIRECT

}  // namespace vqn
