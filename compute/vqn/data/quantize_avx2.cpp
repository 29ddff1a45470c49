/*
 * Searches value ranges and converts between floats and bytes, mostly eight or sixteen values at a
 * time. The planar routines walk batch, channel and row through the view's strides, take the whole
 * vectors of a row first and finish the rest one value at a time, so they stay within the row's
 * width. The range search gathers vector and scalar extremes over all rows and merges them once at
 * the end. Nothing here tests for AVX2, so callers must do so before entering.
 */
#include <immintrin.h>

#include <cfloat>
#include <cmath>
#include <cstring>

#include "compute/vqn/api/vqn_types.h"
#include "compute/vqn/data/quantize.h"

// The AVX2 forms of the quantisation routines. Rows start on 32-byte boundaries (the buffers pad them), but loads
// and stores here are unaligned so the array forms can share them.
namespace vqn {
namespace {

int8_t ScalarInt8(float value) {
  float rounded = std::roundf(value);
  if (std::isnan(rounded) || rounded >= 2147483648.0f || rounded < -2147483648.0f) return -128;
  int32_t q = static_cast<int32_t>(rounded);
  return static_cast<int8_t>(q < -128 ? -128 : q > 127 ? 127 : q);
}

// Sixteen floats times their scales, rounded halves to even and clamped as floats, packed to sixteen bytes.
void Quantize16(const float* in, __m256 scale_low, __m256 scale_high, int8_t* out) {
  const __m256 low = _mm256_set1_ps(-128.0f), high = _mm256_set1_ps(127.0f);
  __m256 a = _mm256_mul_ps(_mm256_loadu_ps(in), scale_low);
  __m256 b = _mm256_mul_ps(_mm256_loadu_ps(in + 8), scale_high);
  // _mm256_max_ps returns its second operand when either is NaN, so the order matters: with `low`
  // second, NaN becomes -128. Clamping before the integer conversion also lets a huge value such
  // as 1e10 end as 127 instead of overflowing.
  a = _mm256_min_ps(_mm256_max_ps(_mm256_round_ps(a, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC), low), high);
  b = _mm256_min_ps(_mm256_max_ps(_mm256_round_ps(b, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC), low), high);
  // This packs within each 128-bit half, so the words come out as a0-a3, b0-b3, a4-a7, b4-b7.
  __m256i words = _mm256_packs_epi32(_mm256_cvtps_epi32(a), _mm256_cvtps_epi32(b));
  // 0xd8 selects the 64-bit quarters 0, 2, 1, 3 and so restores the input order. Without it,
  // outputs 4 to 7 and 8 to 11 would be swapped.
  words = _mm256_permute4x64_epi64(words, 0xd8);
  __m128i bytes = _mm_packs_epi16(_mm256_castsi256_si128(words), _mm256_extracti128_si256(words, 1));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
}

// Adds one row to extremes that the caller carries from row to row. With count = 19 the vector
// loop covers 0 to 15 and the scalar pair takes 16 to 18.
void RowRange(const float* row, int64_t count, __m256& low, __m256& high, float& scalar_low, float& scalar_high) {
  int64_t x = 0;
  for (; x + 8 <= count; x += 8) {
    __m256 v = _mm256_loadu_ps(row + x);
    low = _mm256_min_ps(low, v);
    high = _mm256_max_ps(high, v);
  }
  for (; x < count; ++x) {
    scalar_low = row[x] < scalar_low ? row[x] : scalar_low;
    scalar_high = row[x] > scalar_high ? row[x] : scalar_high;
  }
}

// Folds the eight lanes into the scalar extremes. If no row filled a vector, the lanes still hold
// FLT_MAX and -FLT_MAX, which cannot displace a real value, so narrow rows need no special case.
void FinishRange(__m256 low, __m256 high, float scalar_low, float scalar_high, float& scale) {
  float lows[8], highs[8];
  _mm256_storeu_ps(lows, low);
  _mm256_storeu_ps(highs, high);
  for (int i = 0; i < 8; ++i) {
    scalar_low = lows[i] < scalar_low ? lows[i] : scalar_low;
    scalar_high = highs[i] > scalar_high ? highs[i] : scalar_high;
  }
  ChooseQuantizationParams(scalar_low, scalar_high, scale);
}

}  // namespace

// Only view->w values of each row are read, so row padding does not influence the scale.
int StatisticsRangeAVX(const VqnBuffFp32Proxy* view, float& scale) {
  __m256 low = _mm256_set1_ps(FLT_MAX), high = _mm256_set1_ps(-FLT_MAX);
  float scalar_low = FLT_MAX, scalar_high = -FLT_MAX;
  for (int32_t i = 0; i < view->n; ++i)
    for (int32_t k = 0; k < view->c; ++k)
      for (int32_t y = 0; y < view->h; ++y)
        RowRange(view->data + i * view->batch_stride + k * view->plane_stride + y * view->row_stride, view->w, low,
                 high, scalar_low, scalar_high);
  FinishRange(low, high, scalar_low, scalar_high, scale);
  return VQN_OK;
}

int StatisticsRangeAVX(const float* values, int32_t count, float& scale) {
  __m256 low = _mm256_set1_ps(FLT_MAX), high = _mm256_set1_ps(-FLT_MAX);
  float scalar_low = FLT_MAX, scalar_high = -FLT_MAX;
  RowRange(values, count, low, high, scalar_low, scalar_high);
  FinishRange(low, high, scalar_low, scalar_high, scale);
  return VQN_OK;
}

// Writes exactly count bytes. For count = 35, two blocks cover 0 to 31 and the scalar loop does 32
// to 34.
void QuantizeBuffAVX(const float* values, int8_t* out, float scale, int32_t count) {
  const __m256 s = _mm256_set1_ps(scale);
  int32_t i = 0;
  for (; i + 16 <= count; i += 16) Quantize16(values + i, s, s, out + i);
  // Halves go away from zero here but to even in Quantize16, so a product of 2.5 gives 3 in the
  // tail and 2 in a full block.
  for (; i < count; ++i) out[i] = ScalarInt8(scale * values[i]);
}

// Each value has its own scale, so `scales` must hold at least count entries.
void QuantizeBuffAVX(const float* values, int8_t* out, const float* scales, int32_t count) {
  int32_t i = 0;
  for (; i + 16 <= count; i += 16)
    Quantize16(values + i, _mm256_loadu_ps(scales + i), _mm256_loadu_ps(scales + i + 8), out + i);
  for (; i < count; ++i) out[i] = ScalarInt8(scales[i] * values[i]);
}

// The loops run over the sizes of src, so dst must be at least as large in every dimension. Each
// row goes through the array form, which never touches the padding behind it.
int QuantizeAVX(const VqnBuffFp32Proxy* src, VqnBuffInt8Proxy* dst, float scale) {
  if (dst->layout_tag == 1) return VQN_ERR_NOT_SUPPORTED;
  for (int32_t i = 0; i < src->n; ++i)
    for (int32_t k = 0; k < src->c; ++k)
      for (int32_t y = 0; y < src->h; ++y)
        QuantizeBuffAVX(src->data + i * src->batch_stride + k * src->plane_stride + y * src->row_stride,
                        dst->data + i * dst->batch_stride + k * dst->plane_stride + y * dst->row_stride, scale, src->w);
  return VQN_OK;
}

int DequantizeAVX(const VqnBuffInt8Proxy* src, VqnBuffFp32Proxy* dst, float scale) {
  if (src->layout_tag == 1) return VQN_ERR_NOT_SUPPORTED;
  // The vectors multiply by the reciprocal while the tail divides, so equal inputs may differ in
  // the last bit between the two.
  const __m256 reciprocal = _mm256_set1_ps(1.0f / scale);
  for (int32_t i = 0; i < src->n; ++i)
    for (int32_t k = 0; k < src->c; ++k)
      for (int32_t y = 0; y < src->h; ++y) {
        const int8_t* in = src->data + i * src->batch_stride + k * src->plane_stride + y * src->row_stride;
        float* out = dst->data + i * dst->batch_stride + k * dst->plane_stride + y * dst->row_stride;
        int32_t x = 0;
        for (; x + 8 <= src->w; x += 8) {
          int64_t eight;
          // Copies exactly eight bytes, so nothing beyond this group is read, and avoids an
          // unaligned access through an int64_t pointer.
          std::memcpy(&eight, in + x, 8);
          // Sign extension keeps negative values intact: the byte 0xF0 becomes -16.
          __m256i words = _mm256_cvtepi8_epi32(_mm_cvtsi64_si128(eight));
          _mm256_storeu_ps(out + x, _mm256_mul_ps(_mm256_cvtepi32_ps(words), reciprocal));
        }
        for (; x < src->w; ++x) out[x] = in[x] / scale;
      }
  return VQN_OK;
}

int StaticQuantizeToUInt8AVX2(const VqnBuffNhwcFp32Proxy* src, VqnBuffNhwc4UInt8Proxy* dst, uint8_t zero_point,
                              float scale) {
  const float step = scale + 0.00001f;
  // With one channel, eight consecutive floats are eight whole pixels, so they can be handled as
  // one vector. The output steps of `p * 4` rely on a destination pixel of four bytes.
  if (src->c == 1) {
    const float reciprocal = 1.0f / step;
    const __m256 r = _mm256_set1_ps(reciprocal);
    const __m256i zero = _mm256_set1_epi32(zero_point), low = _mm256_setzero_si256(), high = _mm256_set1_epi32(255);
    for (int32_t i = 0; i < src->n; ++i) {
      const float* in = src->data + i * src->batch_stride;
      uint8_t* out = dst->data + i * dst->batch_stride;
      int64_t pixels = int64_t{src->h} * src->w, p = 0;
      for (; p + 8 <= pixels; p += 8) {
        __m256 v =
            _mm256_round_ps(_mm256_mul_ps(_mm256_loadu_ps(in + p), r), _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
        // The zero point is added before the clamp, so a negative value can still land in range:
        // -3 with a zero point of 10 gives 7.
        __m256i q = _mm256_add_epi32(_mm256_cvtps_epi32(v), zero);
        q = _mm256_min_epi32(_mm256_max_epi32(q, low), high);
        // Each 32-bit lane holds 0 to 255 and is stored low byte first, which makes it a complete
        // pixel: 200 is written as 200, 0, 0, 0.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + p * 4), q);
      }
      for (; p < pixels; ++p) {
        float q = std::roundf(in[p] * reciprocal + zero_point);
        out[p * 4] = static_cast<uint8_t>(q < 0 ? 0 : q > 255 ? 255 : q);
      }
    }
    return VQN_OK;
  }
  for (int32_t i = 0; i < dst->n; ++i)
    for (int32_t y = 0; y < dst->h; ++y)
      for (int32_t x = 0; x < dst->w; ++x) {
        // The source view's row stride is 0, so the pixel is located by y * w + x instead.
        const float* in = src->data + i * src->batch_stride + (int64_t{y} * src->w + x) * src->pixel_stride;
        uint8_t* out = dst->data + i * dst->batch_stride + y * dst->row_stride + x * dst->pixel_stride;
        for (int64_t k = 0; k < dst->pixel_stride; ++k) {
          // The channel test comes before the read, because in[k] beyond the last channel belongs
          // to the next pixel or lies past the data.
          float q = k < src->c ? std::roundf(in[k] / step + zero_point) : 0.0f;
          out[k] = static_cast<uint8_t>(q < 0 ? 0 : q > 255 ? 255 : q);
        }
      }
  return VQN_OK;
}

}  // namespace vqn
