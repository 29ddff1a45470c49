/*
 * Finds a scale for float data and uses it to turn the data into small integers and back.
 * StatisticsRange measures the extremes and lets ChooseQuantizationParams derive a scale, which
 * Quantize multiplies by and Dequantize divides by. Where AVX2 is present the buffer routines wrap
 * their arguments in views and hand over to the vector forms; otherwise they run the scalar loops
 * here. Both ways share one memory layout, so the strides computed here must agree with those in
 * the views.
 */
#include "compute/vqn/data/quantize.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/base/log.h"
#include "compute/vqn/data/buff.h"
#include "compute/vqn/data/tensor.h"

namespace vqn {
namespace {

// Truncation as the processor does it: NaN and values outside the 32-bit range give the smallest integer.
int32_t Truncate(float value) {
  // Casting NaN or an out-of-range float to an integer is undefined in C++, so both are caught
  // first. The upper limit is written as 2^31 because INT32_MAX has no exact float.
  if (std::isnan(value) || value >= 2147483648.0f || value < -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(value);
}

int64_t RoundUp(int64_t value, int64_t multiple) { return (value + multiple - 1) / multiple * multiple; }

}  // namespace

// The clamp comes after truncation, so NaN and values outside the 32-bit range, which truncate to
// INT32_MIN, end as -128. Otherwise 2.5 gives 3 and 200 gives 127.
int8_t float2int8(float value) { return static_cast<int8_t>(std::clamp(Truncate(std::roundf(value)), -128, 127)); }
int8_t float2int7(float value) { return static_cast<int8_t>(std::clamp(Truncate(std::roundf(value)), -64, 63)); }
uint8_t float2uint8(float value) { return static_cast<uint8_t>(std::clamp(Truncate(std::roundf(value)), 0, 255)); }

int32_t float2int32(float value) {
  float rounded = std::roundf(value);
  // Values above 2^31 saturate here; left to Truncate they would turn into INT32_MIN.
  if (rounded > 2147483648.0f) return INT32_MAX;
  if (rounded < -2147483648.0f) return INT32_MIN;
  return Truncate(rounded);
}

uint32_t float2uint32(float value) {
  float rounded = std::roundf(value);
  if (rounded > 4294967296.0f) return UINT32_MAX;
  // Tested before the cast, because converting -1 or less to an unsigned type is undefined.
  if (rounded < 0) return 0;
  return static_cast<uint32_t>(static_cast<uint64_t>(rounded));
}

// Makes the largest magnitude land on 127: a range of -2 to 1 gives 127 / 2 = 63.5, so -2 becomes
// -127. Magnitudes below 0.0001 get the scale 0.0001 itself would give, which avoids a division by
// zero.
void ChooseQuantizationParams(float min, float max, float& scale) {
  double largest = std::max(std::fabs(double{min}), std::fabs(double{max}));
  scale = largest < 0.0001 ? 1270000.0f : static_cast<float>(127.0 / largest);
}

// The range is widened to include 0 so that zero has a place in it. For -1 to 3 the scale is 255 /
// 4 = 63.75 and the zero point is 63.75 rounded to 64. This scale is a multiplier, whereas
// StaticQuantizeToUInt8 divides by its own.
void ChooseQuantizationParams(float min, float max, float& scale, uint8_t& zero_point) {
  float low = std::min(min, 0.0f), high = std::max(max, 0.0f);
  scale = 255.0f / (high - low);
  float zero = 0 - low * scale;
  zero_point = zero < 0 ? 0 : zero > 255 ? 255 : static_cast<uint8_t>(std::roundf(zero));
}

int StatisticsRange(const float* values, int32_t count, float& scale) {
  if (VqnDevInfo::IsSupportAVX2(nullptr)) return StatisticsRangeAVX(values, count, scale);
  // Starting from reversed extremes lets the first value replace both.
  float low = FLT_MAX, high = -FLT_MAX;
  for (int32_t i = 0; i < count; ++i) {
    low = std::min(low, values[i]);
    high = std::max(high, values[i]);
  }
  ChooseQuantizationParams(low, high, scale);
  return VQN_OK;
}

int StatisticsRange(std::shared_ptr<VqnTensor>& tensor, float& scale) {
  std::shared_ptr<VqnBuff> buffer;
  int ret = tensor->GetDataBuff(VQN_FP32_NCHW, buffer);
  if (ret != VQN_OK) {
    VQN_LOGE("StatisticsRange", "gen buff to read failed, ret:%d", ret);
    return ret;
  }
  // The cast relies on the buffer for VQN_FP32_NCHW being a VqnBuffFp32, which is the class its
  // factory creates.
  auto& b = static_cast<VqnBuffFp32&>(*buffer);
  if (VqnDevInfo::IsSupportAVX2(nullptr)) {
    VqnBuffFp32Proxy view;
    VqnDataStructProxyInitLogic::InitVqnBuffFp32Proxy(&b, &view);
    return StatisticsRangeAVX(&view, scale);
  }
  float low = FLT_MAX, high = -FLT_MAX;
  for (int32_t i = 0; i < b.n; ++i)
    for (int32_t k = 0; k < b.c; ++k)
      for (int32_t y = 0; y < b.h; ++y)
        for (int32_t x = 0; x < b.w; ++x) {
          float v = b.data_ptr[i * b.batch_stride + k * b.plane_stride + y * b.row_stride + x];
          low = std::min(low, v);
          high = std::max(high, v);
        }
  ChooseQuantizationParams(low, high, scale);
  return VQN_OK;
}

// Sizes are taken from src and not compared with dst, so both buffers must have the same n, c, h
// and w; only missing data is reported.
int Quantize(VqnBuffFp32* src, VqnBuffInt8* dst, float scale) {
  if (!src->data_ptr || !dst->data_ptr) return VQN_ERR_NO_DATA;
  if (VqnDevInfo::IsSupportAVX2(nullptr)) {
    VqnBuffFp32Proxy from;
    VqnBuffInt8Proxy to;
    VqnDataStructProxyInitLogic::InitVqnBuffFp32Proxy(src, &from);
    VqnDataStructProxyInitLogic::InitVqnBuffInt8Proxy(dst, &to);
    return QuantizeAVX(&from, &to, scale);
  }
  // These strides must equal those of InitVqnBuffInt8Proxy, or data written by one path would be
  // misread by the other.
  int64_t row = RoundUp(src->w, 32), plane = src->h * row, batch = src->c * plane;
  auto* out = reinterpret_cast<int8_t*>(dst->data_ptr);
  for (int32_t i = 0; i < src->n; ++i)
    for (int32_t k = 0; k < src->c; ++k)
      for (int32_t y = 0; y < src->h; ++y)
        for (int32_t x = 0; x < src->w; ++x)
          out[i * batch + k * plane + y * row + x] = float2int8(
              src->data_ptr[i * src->batch_stride + k * src->plane_stride + y * src->row_stride + x] * scale);
  return VQN_OK;
}

// Undoes Quantize for the same scale, up to rounding and clamping: at 63.5, a value of 0.5 is
// stored as 32 and comes back as about 0.504.
int Dequantize(VqnBuffInt8* src, VqnBuffFp32* dst, float scale) {
  if (!src->data_ptr || !dst->data_ptr) return VQN_ERR_NO_DATA;
  if (VqnDevInfo::IsSupportAVX2(nullptr)) {
    VqnBuffInt8Proxy from;
    VqnBuffFp32Proxy to;
    VqnDataStructProxyInitLogic::InitVqnBuffInt8Proxy(src, &from);
    VqnDataStructProxyInitLogic::InitVqnBuffFp32Proxy(dst, &to);
    return DequantizeAVX(&from, &to, scale);
  }
  int64_t row = RoundUp(src->w, 32), plane = src->h * row, batch = src->c * plane;
  const auto* in = reinterpret_cast<const int8_t*>(src->data_ptr);
  for (int32_t i = 0; i < src->n; ++i)
    for (int32_t k = 0; k < src->c; ++k)
      for (int32_t y = 0; y < src->h; ++y)
        for (int32_t x = 0; x < src->w; ++x)
          dst->data_ptr[i * dst->batch_stride + k * dst->plane_stride + y * dst->row_stride + x] =
              in[i * batch + k * plane + y * row + x] / scale;
  return VQN_OK;
}

int StaticQuantizeToUInt8(VqnBuffNhwcFp32* src, VqnBuffNhwc4UInt8* dst, uint8_t zero_point, float scale) {
  if (!src->data_ptr || !dst->data_ptr) return VQN_ERR_NO_DATA;
  if (VqnDevInfo::IsSupportAVX2(nullptr)) {
    VqnBuffNhwcFp32Proxy from;
    VqnBuffNhwc4UInt8Proxy to;
    VqnDataStructProxyInitLogic::InitVqnBuffNhwcFp32Proxy(src, &from);
    VqnDataStructProxyInitLogic::InitVqnBuffNhwc4UInt8Proxy(dst, &to);
    return StaticQuantizeToUInt8AVX2(&from, &to, zero_point, scale);
  }
  // The small addend keeps a scale of 0 from causing a division by zero.
  const float step = scale + 0.00001f;
  const int64_t padded = RoundUp(dst->c, 4);
  const auto* in = reinterpret_cast<const float*>(src->data_ptr);
  // One index runs over the pixels of the whole batch, which works because neither layout pads its
  // rows or images.
  for (int64_t p = 0; p < int64_t{dst->n} * dst->h * dst->w; ++p)
    for (int64_t k = 0; k < padded; ++k) {
      // Channels that only fill the pixel up to a multiple of four are written as 0, not as the
      // zero point.
      float q = k < src->c ? std::clamp(std::roundf(in[p * src->c + k] / step + zero_point), 0.0f, 255.0f) : 0.0f;
      dst->data_ptr[p * padded + k] = static_cast<uint8_t>(q);
    }
  return VQN_OK;
}

}  // namespace vqn
