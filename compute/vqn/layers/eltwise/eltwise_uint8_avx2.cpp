/*
 * Adds two quantized byte tensors with AVX2. Each operand's bytes are widened, freed of their zero
 * point and scaled straight into steps of the output scale, so the sum needs just rounding, the
 * output's zero point and saturation. With `broadcast`, one value of `a` per pixel is added to the
 * whole pixel of `b`; otherwise both buffers are walked at equal offsets, eight bytes at a time
 * with a scalar tail.
 */
#include <immintrin.h>

#include <math.h>

#include <cstring>

#include "compute/vqn/api/vqn_types.h"
#include "compute/vqn/layers/eltwise/eltwise_impl.h"

namespace vqn {
namespace {

// Eight bytes less `zero`, as floats.
__m256 Load8(const uint8_t* p, __m256i zero) {
  __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
  return _mm256_cvtepi32_ps(_mm256_sub_epi32(_mm256_cvtepu8_epi32(bytes), zero));
}

// As Load8, for four bytes: the memcpy reads no more than those four and needs no alignment.
__m128 Load4(const uint8_t* p, __m128i zero) {
  int32_t word;
  std::memcpy(&word, p, sizeof(word));
  return _mm_cvtepi32_ps(_mm_sub_epi32(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(word)), zero));
}

// Rounded half to even (the default rounding), the zero point added, saturated to bytes.
void Store8(uint8_t* p, __m256 value, __m256i zero) {
  __m256i words = _mm256_add_epi32(_mm256_cvtps_epi32(value), zero);
  __m256i halves = _mm256_packus_epi32(words, words);
  // The 256-bit pack works within each 128-bit half, leaving words 0–3 in the low half and 4–7 in
  // the high one; joining the low quarter of each restores their order.
  __m128i joined = _mm_unpacklo_epi64(_mm256_castsi256_si128(halves), _mm256_extracti128_si256(halves, 1));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(joined, joined));
}

void Store4(uint8_t* p, __m128 value, __m128i zero) {
  __m128i words = _mm_add_epi32(_mm_cvtps_epi32(value), zero);
  __m128i halves = _mm_packus_epi32(words, words);
  int32_t word = _mm_cvtsi128_si32(_mm_packus_epi16(halves, halves));
  std::memcpy(p, &word, sizeof(word));
}

}  // namespace

int VqnEltwiseAVX2Nhwc4UInt8Impl::eltwiseAdd(const VqnBuffNhwc4UInt8Proxy* a, const VqnBuffNhwc4UInt8Proxy* b,
                                             VqnBuffNhwc4UInt8Proxy* out, bool broadcast) {
  // With scales 0.5 for `a` and 0.25 for the output the ratio is 2, so a byte of 130 with zero
  // point 128 adds 4 output steps.
  const float ratio_a = a->scale / out->scale, ratio_b = b->scale / out->scale;
  const __m256 rb8 = _mm256_set1_ps(ratio_b);
  const __m256i zb8 = _mm256_set1_epi32(b->zero_point), zo8 = _mm256_set1_epi32(out->zero_point);
  if (broadcast) {
    const __m128 rb4 = _mm_set1_ps(ratio_b);
    const __m128i zb4 = _mm_set1_epi32(b->zero_point), zo4 = _mm_set1_epi32(out->zero_point);
    const int64_t pixels = int64_t{out->n} * out->h * out->w;
    const int64_t stride = out->pixel_stride;
    for (int64_t p = 0; p < pixels; ++p) {
      const float single = (static_cast<float>(a->data[p * a->pixel_stride]) - a->zero_point) * ratio_a;
      const uint8_t* from = b->data + p * b->pixel_stride;
      uint8_t* to = out->data + p * stride;
      int64_t k = 0;
      for (; k + 8 <= stride; k += 8)
        Store8(to + k, _mm256_add_ps(_mm256_set1_ps(single), _mm256_mul_ps(Load8(from + k, zb8), rb8)), zo8);
      // One step of four ends the pixel, so the stride must be a multiple of 4: 12 runs as 8 + 4.
      if (k < stride) Store4(to + k, _mm_add_ps(_mm_set1_ps(single), _mm_mul_ps(Load4(from + k, zb4), rb4)), zo4);
    }
    return VQN_OK;
  }
  const __m256 ra8 = _mm256_set1_ps(ratio_a);
  const __m256i za8 = _mm256_set1_epi32(a->zero_point);
  // Whole batches, any padding included, so `a` and `b` must be laid out with the output's
  // strides.
  const int64_t total = int64_t{out->n} * out->batch_stride;
  int64_t i = 0;
  for (; i + 8 <= total; i += 8)
    Store8(out->data + i,
           _mm256_add_ps(_mm256_mul_ps(Load8(a->data + i, za8), ra8), _mm256_mul_ps(Load8(b->data + i, zb8), rb8)),
           zo8);
  for (; i < total; ++i) {
    float q = static_cast<float>(out->zero_point) + (static_cast<float>(a->data[i]) - a->zero_point) * ratio_a +
              (static_cast<float>(b->data[i]) - b->zero_point) * ratio_b;
    // The C library's rounding, not an inline template that a baseline file could share.
    float rounded = ::roundf(q);
    // Clamped before the cast, since converting a float outside the byte range is undefined.
    out->data[i] = static_cast<uint8_t>(rounded < 0.0f ? 0.0f : rounded > 255.0f ? 255.0f : rounded);
  }
  return VQN_OK;
}

}  // namespace vqn
