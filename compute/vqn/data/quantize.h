#pragma once

#include <cstdint>
#include <memory>

#include "compute/vqn/data/proxy.h"

// Floats to small integers and back. Symmetric int8: q = round(x · scale) clamped to [-128, 127], x = q / scale, the
// scale being 127 over the largest magnitude. Static uint8: q = round(x / (scale + 0.00001) + zero) clamped to
// [0, 255]. The scalar forms round halves away from zero; the vector forms, chosen when the processor has AVX2,
// round the whole vectors of a row halves to even.
namespace vqn {

class VqnTensor;

int8_t float2int8(float value);
int8_t float2int7(float value);
int32_t float2int32(float value);
uint8_t float2uint8(float value);
uint32_t float2uint32(float value);

void ChooseQuantizationParams(float min, float max, float& scale);
void ChooseQuantizationParams(float min, float max, float& scale, uint8_t& zero_point);

int StatisticsRange(std::shared_ptr<VqnTensor>& tensor, float& scale);
int StatisticsRange(const float* values, int32_t count, float& scale);
int Quantize(VqnBuffFp32* src, VqnBuffInt8* dst, float scale);
int Dequantize(VqnBuffInt8* src, VqnBuffFp32* dst, float scale);
int StaticQuantizeToUInt8(VqnBuffNhwcFp32* src, VqnBuffNhwc4UInt8* dst, uint8_t zero_point, float scale);

// The AVX2 forms, in their own file.
int StatisticsRangeAVX(const VqnBuffFp32Proxy* view, float& scale);
int StatisticsRangeAVX(const float* values, int32_t count, float& scale);
int QuantizeAVX(const VqnBuffFp32Proxy* src, VqnBuffInt8Proxy* dst, float scale);
int DequantizeAVX(const VqnBuffInt8Proxy* src, VqnBuffFp32Proxy* dst, float scale);
void QuantizeBuffAVX(const float* values, int8_t* out, float scale, int32_t count);
void QuantizeBuffAVX(const float* values, int8_t* out, const float* scales, int32_t count);
int StaticQuantizeToUInt8AVX2(const VqnBuffNhwcFp32Proxy* src, VqnBuffNhwc4UInt8Proxy* dst, uint8_t zero_point,
                              float scale);

}  // namespace vqn
