#include "compute/vqn/layers/math/lanes_avx2.h"
#include "compute/vqn/layers/math/vector_math.h"

namespace vqn {

__m256 exp256_ps(__m256 x) { return lanes::Avx2<false>::Exp(x); }

float sum_f32_avx(__m256 x) { return lanes::Avx2<false>::Sum(x); }

int32_t sum_i32_avx2(__m256i x) {
  __m128i half = _mm_add_epi32(_mm256_castsi256_si128(x), _mm256_extracti128_si256(x, 1));
  half = _mm_add_epi32(half, _mm_shuffle_epi32(half, _MM_SHUFFLE(1, 0, 3, 2)));
  half = _mm_add_epi32(half, _mm_shuffle_epi32(half, _MM_SHUFFLE(2, 3, 0, 1)));
  return _mm_cvtsi128_si32(half);
}

}  // namespace vqn
