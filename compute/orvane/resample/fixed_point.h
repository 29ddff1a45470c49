#pragma once

#include <cstdint>

#include "compute/orvane/base/pcm.h"

// The arithmetic of the fixed-ratio resamplers.
namespace orvane {

// value * factor / 65536, rounded down.
constexpr int32_t MulQ16(int32_t value, int32_t factor) { return static_cast<int32_t>(int64_t{value} * factor >> 16); }

// Drops `bits` fraction bits with rounding, and saturates.
constexpr int16_t RoundToPcm(int32_t value, int bits) { return SaturateToInt16(((value >> (bits - 1)) + 1) >> 1); }

}  // namespace orvane
