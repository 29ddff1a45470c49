#pragma once

#include <immintrin.h>

#include "compute/vqn/layers/math/gate_products.h"
#include "compute/vqn/layers/math/lanes_avx2.h"

// Eight int8 weights as floats, for the AVX2 gate products. Include only from files compiled with AVX2 flags.
namespace vqn::lanes {
namespace {

template <bool kFused>
struct WeightLoad<Avx2<kFused>, int8_t> {
  static __m256 Load(const int8_t* p) {
    __m128i codes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    return _mm256_cvtepi32_ps(_mm256_cvtepi8_epi32(codes));
  }
};

}  // namespace
}  // namespace vqn::lanes
