/*
 * Instantiates the shared contraction kernel for AVX2 lanes, one entry point per combination of
 * its two flags. The first flag makes `x` advance along the last axis instead of holding one value
 * or one K-run. The second sums K products per output value. Each entry packs the four sizes in n,
 * c, h, w order and returns 0, also when the kernel leaves early because `axes` is outside 1 to 4.
 */
#include "compute/vqn/layers/einsum/einsum_kernel.h"
#include "compute/vqn/layers/math/lanes_avx2.h"

namespace vqn {

using Lanes = lanes::Avx2<false>;

int InnerProcess_ZS_AVX(const float* x, const float* y, const VqnEinsum::Axes& xs, const VqnEinsum::Axes& ys, int n,
                        int c, int h, int w, int axes, const VqnEinsum::Axes& os, float* out) {
  const int sizes[4] = {n, c, h, w};
  // Without summing the kernel never reads K, so 1 is only a filler.
  lanes::EinsumKernel<Lanes, false, false>(x, y, xs, ys, sizes, axes, 1, os, out);
  return 0;
}

int InnerProcess_SS_AVX(const float* x, const float* y, const VqnEinsum::Axes& xs, const VqnEinsum::Axes& ys, int n,
                        int c, int h, int w, int axes, const VqnEinsum::Axes& os, float* out) {
  const int sizes[4] = {n, c, h, w};
  lanes::EinsumKernel<Lanes, true, false>(x, y, xs, ys, sizes, axes, 1, os, out);
  return 0;
}

int InnerProcess_ZMSM_AVX(const float* x, const float* y, const VqnEinsum::Axes& xs, const VqnEinsum::Axes& ys, int n,
                          int c, int h, int w, int axes, int k, const VqnEinsum::Axes& os, float* out) {
  const int sizes[4] = {n, c, h, w};
  lanes::EinsumKernel<Lanes, false, true>(x, y, xs, ys, sizes, axes, k, os, out);
  return 0;
}

int InnerProcess_SMSM_AVX(const float* x, const float* y, const VqnEinsum::Axes& xs, const VqnEinsum::Axes& ys, int n,
                          int c, int h, int w, int axes, int k, const VqnEinsum::Axes& os, float* out) {
  const int sizes[4] = {n, c, h, w};
  lanes::EinsumKernel<Lanes, true, true>(x, y, xs, ys, sizes, axes, k, os, out);
  return 0;
}

}  // namespace vqn
