/*
 * Runs the shared bordered sampling kernel with eight-lane AVX2 floors and gathers.
 */
#include <immintrin.h>

#include "compute/vqn/layers/grid_sampler/grid_sampler.h"
#include "compute/vqn/layers/grid_sampler/grid_sampler_kernel.h"
#include "compute/vqn/layers/math/lanes_avx2.h"

namespace vqn {
namespace {

struct Avx2Grid : lanes::Avx2<false> {
  static V Floor(V x) { return _mm256_floor_ps(x); }
  static V Gather(const float* image, int64_t stride, V x, V y) {
    // Positions are clamped and floored beforehand, so truncation is exact. Offsets are computed
    // in 32 bits, so y · stride + x has to fit an int.
    __m256i index =
        _mm256_add_epi32(_mm256_mullo_epi32(_mm256_cvttps_epi32(y), _mm256_set1_epi32(static_cast<int>(stride))),
                         _mm256_cvttps_epi32(x));
    return _mm256_i32gather_ps(image, index, 4);
  }
};

}  // namespace

void GridSamperAVX(const VqnBuffFp32Proxy* grid, const VqnBuffFp32Proxy* bordered, VqnBuffFp32Proxy* out, int) {
  grid_sampler::SampleImage<Avx2Grid, true>(*grid, *bordered, *out);
}

}  // namespace vqn
