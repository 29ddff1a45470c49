/*
 * Instantiates the blend on AVX2 lanes with the 1/255 multiply. Callers must confirm AVX2 first
 * and pass four non-null pointers.
 */
#include <immintrin.h>

#include "compute/vqn/layers/img_fusion/img_fusion.h"
#include "compute/vqn/layers/img_fusion/img_fusion_kernel.h"
#include "compute/vqn/layers/math/lanes_avx2.h"

namespace vqn {

void ImgFusionAVX(const VqnBuffFp32Proxy* alpha, const VqnBuffFp32Proxy* background, const VqnBuffFp32Proxy* foreground,
                  VqnBuffFp32Proxy* out) {
  img_fusion::ImgFusionKernel<lanes::Avx2<false>, true>(*alpha, *background, *foreground, *out);
}

}  // namespace vqn
