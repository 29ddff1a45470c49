/*
 * Runs the shared clip kernel on AVX2 lanes, into another buffer or over the input, swapping the
 * bounds into the kernel's order and ignoring the thread count.
 */
#include "compute/vqn/layers/clip/clip_impl.h"
#include "compute/vqn/layers/clip/clip_kernel.h"
#include "compute/vqn/layers/math/lanes_avx2.h"

namespace vqn {

void ClipAVX(float upper, float lower, const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, int) {
  lanes::ClipKernel<lanes::Avx2<false>>(*in, *out, lower, upper);
}

void ClipAVXInplace(float upper, float lower, VqnBuffFp32Proxy* data, int) {
  lanes::ClipKernel<lanes::Avx2<false>>(*data, *data, lower, upper);
}

}  // namespace vqn
