#pragma once

#include <algorithm>
#include <concepts>
#include <cstdint>

namespace orvane {

// The 16-bit value of a float sample of 1.
inline constexpr float kFullScale = 32768.0f;

// Truncates toward zero and saturates. NaN gives silence.
template <std::floating_point Real>
constexpr int16_t SaturateToInt16(Real value) {
  if (value >= INT16_MAX) return INT16_MAX;
  if (value <= INT16_MIN) return INT16_MIN;
  return value == value ? static_cast<int16_t>(value) : int16_t{0};
}

template <std::signed_integral Integer>
constexpr int16_t SaturateToInt16(Integer value) {
  return static_cast<int16_t>(std::clamp<Integer>(value, INT16_MIN, INT16_MAX));
}

// From a sample in -1..1.
constexpr int16_t NormalizedToInt16(float value) { return SaturateToInt16(value * kFullScale); }

// `in` is in 16-bit units.
inline void SaturateBlock(const float* in, int count, int16_t* out) {
  for (int i = 0; i < count; ++i) out[i] = SaturateToInt16(in[i]);
}

inline void AmplifyBlock(int16_t* samples, int count, float gain) {
  for (int i = 0; i < count; ++i) samples[i] = SaturateToInt16(samples[i] * gain);
}

}  // namespace orvane
