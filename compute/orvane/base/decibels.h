#pragma once

#include <cmath>

namespace orvane {

inline float GainFromDb(float db) { return std::pow(10.0f, db / 20); }
inline float DbFromGain(float gain) { return 20 * std::log10(gain); }
inline float DbFromPower(float power) { return 10 * std::log10(power); }

// Moves `average` toward `value` by the fraction `weight`.
inline void Follow(float& average, float value, float weight) { average = weight * value + (1 - weight) * average; }

}  // namespace orvane
