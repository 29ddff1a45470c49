#pragma once

#include <array>
#include <cstdint>

namespace orvane {

// Floats reach full scale at 1, and unsigned bytes are silent at 128. The second six are planar.
enum SampleFormat : int { kU8, kS16, kS32, kS64, kF32, kF64, kU8p, kS16p, kS32p, kS64p, kF32p, kF64p };
inline constexpr int kSampleFormatCount = 12;

constexpr bool IsSampleFormat(int code) { return code >= 0 && code < kSampleFormatCount; }
constexpr bool IsPlanar(int format) { return format >= kU8p; }
constexpr int SampleSize(int format) { return std::array{1, 2, 4, 8, 4, 8}[format % kU8p]; }

}  // namespace orvane

// Each list holds one buffer for an interleaved format and one per channel for a planar one. Floats saturate and are
// truncated toward zero, but rounded for 64-bit integers; NaN gives silence.
using SampleConverter = void(const void* const* from, void* const* to, uint8_t channels, uint32_t frames);

// Indexed by the input format, then the output format.
using SampleConverterRow = std::array<SampleConverter*, orvane::kSampleFormatCount>;
extern const std::array<SampleConverterRow, orvane::kSampleFormatCount> audio_convert;
