/*
 * Processes a frame row by row: the local means go into a row buffer, 16 at a time while a full
 * block fits, and a scalar loop then blends each pixel through the table. Neighbours come from a
 * copy of the plane, so rows already written do not affect later ones.
 */
#include <immintrin.h>

#include <cstring>

#include "compute/vqn/image/lowlight/low_light.h"

namespace vqn {
namespace {

// 3482 / 32768 ≈ 0.106262, the mean's factor for a multiply-high that rounds to the nearest integer.
constexpr short kRoundedMeanScale = 3482;
constexpr int kBlock = 16;

__m256i Widen(const uint8_t* p) { return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))); }

}  // namespace

void LowLightProcess_AVX_Impl(uint8_t* scratch, uint8_t* plane, uint8_t* row_means, unsigned char (*table)[256],
                              unsigned int width, unsigned int height) {
  if (height < 3 || width < 3) return;
  const int w = static_cast<int>(width);
  std::memcpy(scratch, plane, static_cast<size_t>(width) * height);
  const __m256i scale = _mm256_set1_epi16(kRoundedMeanScale);
  for (int y = 1; y < static_cast<int>(height) - 1; ++y) {
    const uint8_t* row = scratch + y * w;
    int j = 1;
    // A block reads columns j - 1 to j + 16. Width 40 takes blocks at 1 and 17, and the scalar
    // loop does 33 to 38.
    for (; j + kBlock + 1 < w; j += kBlock) {
      __m256i sum = _mm256_add_epi16(_mm256_slli_epi16(Widen(row + j), 2), Widen(row + j - 1));
      sum = _mm256_add_epi16(sum, Widen(row + j + 1));
      sum = _mm256_add_epi16(sum, Widen(row + j - w));
      sum = _mm256_add_epi16(sum, Widen(row + j + w));
      // Rounds where the scalar tail truncates: a sum of 2040 gives 217 here and 216 there.
      __m256i means = _mm256_mulhrs_epi16(sum, scale);
      __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(means, means), _MM_SHUFFLE(3, 1, 2, 0));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(row_means + j), _mm256_castsi256_si128(packed));
    }
    for (; j < w - 1; ++j)
      row_means[j] = static_cast<uint8_t>(lowlight::TruncatedMean(lowlight::FivePointSum(scratch, y * w + j, w)));
    uint8_t* out = plane + y * w;
    // out[x] still holds the input value here, because each pixel is read just before its own
    // overwrite.
    for (int x = 1; x < w - 1; ++x) out[x] = lowlight::Blend(table, out[x], row_means[x]);
  }
}

}  // namespace vqn
