/*
 * Runs one frame of either filter generation with AVX2 on state borrowed through the proxies. The
 * stencil is done in 16-bit integers, then the shared filter pass runs with a pixel type that
 * turns eight bytes into floats and back. The entry points check neither the processor nor the
 * frame pointer, so their callers have to.
 */
#include <immintrin.h>

#include "compute/vqn/api/vqn_types.h"
#include "compute/vqn/image/denoise/denoise_pass.h"
#include "compute/vqn/image/denoise/video_denoise_impl.h"
#include "compute/vqn/layers/math/lanes_avx2.h"

namespace vqn {
namespace {

struct Avx2Pixels : lanes::Avx2<false> {
  static V LoadBytes(const uint8_t* p) {
    return _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
  }
  // Limited to 0…255 and truncated toward zero.
  static void StoreBytes(uint8_t* p, V v) {
    // The limits are applied before the conversion because a float beyond the int range would
    // become the most negative int and be packed to 0.
    __m256i ints = _mm256_cvttps_epi32(_mm256_min_ps(_mm256_max_ps(v, Zero()), Set(255.0f)));
    __m256i words = _mm256_packus_epi32(ints, ints);
    __m256i bytes = _mm256_packus_epi16(words, words);
    // The packs work within each 128-bit half, which leaves four pixels at the bottom of each;
    // they are joined here so that exactly eight bytes are written.
    uint32_t low = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm256_castsi256_si128(bytes)));
    uint32_t high = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm256_extracti128_si256(bytes, 1)));
    uint64_t both = low | static_cast<uint64_t>(high) << 32;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_cvtsi64_si128(static_cast<long long>(both)));
  }
};

__m256i Widen(const uint8_t* p) { return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))); }

// The 5-point stencil in 16-bit lanes, 16 outputs at columns j + 1 … j + 16 per step; the same bytes as the plain
// stencil.
void SmoothPlane(const uint8_t* f, uint8_t* smoothed, int width, int height) {
  denoise::CopyBorders(f, smoothed, width, height);
  for (int y = 1; y < height - 1; ++y) {
    const uint8_t* row = f + y * width;
    int j = 0;
    // A step reads columns j to j + 17, and the bound keeps the last of them inside the row. Width
    // 40 takes steps at j = 0 and 16, writing columns 1 to 32, and leaves 33 to 38 to the plain
    // stencil.
    for (; j + 1 < width - 17; j += 16) {
      // The weights add up to 8, so a sum is at most 8 * 255 = 2040 and fits a 16-bit lane.
      __m256i centre = Widen(row + j + 1);
      __m256i sum = _mm256_add_epi16(_mm256_slli_epi16(centre, 2), Widen(row + j));
      sum = _mm256_add_epi16(sum, Widen(row + j + 2));
      sum = _mm256_add_epi16(sum, Widen(row + j + 1 - width));
      sum = _mm256_add_epi16(sum, Widen(row + j + 1 + width));
      sum = _mm256_srli_epi16(sum, 3);
      // Undoes the per-half packing by moving the third quarter next to the first, so the low 16
      // bytes are in column order.
      __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(sum, sum), _MM_SHUFFLE(3, 1, 2, 0));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(smoothed + y * width + j + 1), _mm256_castsi256_si128(packed));
    }
    denoise::SmoothRowPart(f, smoothed, width, y, j + 1, width - 1);
  }
}

}  // namespace

int VqnVideoDenoiseImplAVXProxy::DenoiseProcess_avx(uint8_t* frame) {
  SmoothPlane(frame, smoothed.data, width, height);
  denoise::DenoisePlanes planes{estimate.data, gain.data, prev_smooth.data, noise_acc.data, smoothed.data,
                                width,         height};
  denoise::FilterPlane<Avx2Pixels>(planes, denoise::VarianceGain{variance.data}, frame);
  return VQN_OK;
}

int VqnVideoDenoiseImplAVXProxy_V2::DenoiseProcess_avx(uint8_t* frame) {
  NoiseDetector(frame);
  SmoothPlane(frame, smoothed.data, width, height);
  denoise::DenoisePlanes planes{estimate.data, gain.data, prev_smooth.data, noise_acc.data, smoothed.data,
                                width,         height};
  // The strength is read only now, after the detector has updated it.
  denoise::FilterPlane<Avx2Pixels>(planes, denoise::StrengthGain{*strength}, frame);
  return VQN_OK;
}

}  // namespace vqn
