/*
 * Converts between 16-bit samples and the floats that the effects use.
 */
#pragma once

#include <algorithm>
#include <span>
#include <vector>

#include "compute/orvane/base/pcm.h"

// The effects work on samples from -1 to 1.
namespace mistra::audio {

// Resizes the caller's vector, so a buffer kept between frames can reuse its memory.
inline void ToFloat(std::span<const int16_t> samples, std::vector<float>& floats) {
  floats.resize(samples.size());
  std::ranges::transform(samples, floats.begin(), [](int16_t sample) { return sample / orvane::kFullScale; });
}

// The target must hold at least as many samples as the source.
inline void FromFloat(std::span<const float> floats, std::span<int16_t> samples) {
  std::ranges::transform(floats, samples.begin(), orvane::NormalizedToInt16);
}

}  // namespace mistra::audio
