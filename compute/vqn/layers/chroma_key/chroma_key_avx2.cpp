/*
 * Instantiates the shared chroma-key kernels with eight-float AVX2 lanes, so each entry point only
 * picks the lane type and the vector arithmetic, which a row's scalar tail uses too.
 */
#include <immintrin.h>

#include "compute/vqn/layers/chroma_key/chroma_key.h"
#include "compute/vqn/layers/chroma_key/chroma_key_kernels.h"
#include "compute/vqn/layers/math/lanes_avx2.h"

namespace vqn {
namespace {

struct Avx2Key : lanes::Avx2<false> {
  using M = __m256;
  // Ordered comparisons are false for a NaN, which is why the alpha map's bound test sends a NaN
  // to 255.
  static M Less(V a, V b) { return _mm256_cmp_ps(a, b, _CMP_LT_OQ); }
  static M LessEqual(V a, V b) { return _mm256_cmp_ps(a, b, _CMP_LE_OQ); }
  static M Equal(V a, V b) { return _mm256_cmp_ps(a, b, _CMP_EQ_OQ); }
  // The blend takes its second operand where the mask is set, hence b before a.
  static V Select(M m, V a, V b) { return _mm256_blendv_ps(b, a, m); }
  static V Sqrt(V x) { return _mm256_sqrt_ps(x); }
  static V Floor(V x) { return _mm256_floor_ps(x); }
  // The index counts floats (scale 4 bytes) and is not bounds-checked here; the caller limits it.
  static V Gather(const float* table, V index) { return _mm256_i32gather_ps(table, _mm256_cvttps_epi32(index), 4); }
};

}  // namespace

// `table` needs all 721 cosines: a hue difference of −120 reads entry 240.
void CKUVDistanceAVX(const float* table, const chroma_key::KeyColour& key, const VqnBuffFp32Proxy* in,
                     VqnBuffFp32Proxy* out) {
  chroma_key::CKUVDistanceKernel<Avx2Key, true>(key, table, *in, *out);
}

void CKSUVDistanceAVX(const chroma_key::KeyColour& key, const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out) {
  chroma_key::CKSUVDistanceKernel<Avx2Key, true>(key, *in, *out);
}

void CKAlphaMapAVX(float lower, float upper, const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out) {
  chroma_key::CKAlphaMapKernel<Avx2Key, true>(lower, upper, *in, *out);
}

// With similarity 0.4 and smoothness 0.1, distance 0.425 gives 0.25^1.5 · 255 ≈ 31.9.
void CKAlphaAdjustAVX(float similarity, float smoothness, const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out) {
  chroma_key::CKAlphaAdjustKernel<Avx2Key, true>(similarity, smoothness, *in, *out);
}

// The distance map precedes the image here, the reverse of the layer's input order.
void CKColorAdjustAVX(float similarity, float smoothness, float spill, const VqnBuffFp32Proxy* distance,
                      const VqnBuffFp32Proxy* rgb, VqnBuffFp32Proxy* out) {
  chroma_key::CKColorAdjustKernel<Avx2Key, true>(similarity, smoothness, spill, *distance, *rgb, *out);
}

}  // namespace vqn
