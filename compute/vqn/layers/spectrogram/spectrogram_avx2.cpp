/*
 * Runs the shared spectrogram kernel with AVX2 lanes; the processor check is made beforehand, in
 * VqnSpectrogramAVX::Forward.
 */
#include "compute/vqn/layers/math/lanes_avx2.h"
#include "compute/vqn/layers/spectrogram/spectrogram_kernel.h"

namespace vqn {

int VqnSpectrogramAVXImpl::Forward_avx(const VqnSpectrogram& layer, const VqnBuffFp32Proxy& in,
                                       const VqnBuffFp32Proxy& out, VqnSpectrogram::Scratch& scratch) {
  lanes::SpectrogramKernel<lanes::Avx2<false>>(layer, in, out, scratch);
  return 0;
}

}  // namespace vqn
