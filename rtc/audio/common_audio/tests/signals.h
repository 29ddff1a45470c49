/*
 * Generates tones and converts between sample vectors and frames, so that tests can compare audio
 * with plain vector equality.
 */
#pragma once

#include <cmath>
#include <numbers>
#include <vector>

#include "rtc/audio/common_audio/audio_frame.h"

namespace mistra::audio::test {

using Samples = std::vector<int16_t>;

// The same on every channel. `count` and `start` are per channel.
inline Samples Tone(double hz, int rate, size_t count, int channels = 1, size_t start = 0, double amplitude = 16000) {
  Samples samples;
  for (size_t i = start; i < start + count; ++i) {
    // The phase follows from the absolute index, so calls whose start moves on by the previous
    // count join into one unbroken tone.
    samples.insert(samples.end(), channels, std::lround(amplitude * std::sin(2 * std::numbers::pi * hz * i / rate)));
  }
  return samples;
}

inline AudioFrame FrameOf(std::span<const int16_t> samples, int rate, int channels) {
  AudioFrame frame(0, rate, channels);
  frame.data.SetData(samples.data(), samples.size_bytes());
  return frame;
}

inline Samples SamplesOf(const AudioFrame& frame) { return {frame.samples().begin(), frame.samples().end()}; }

inline Samples SamplesOf(const std::string& bytes) {
  // Copied into a vector, so the result does not depend on the lifetime of the bytes.
  const auto samples = AsSamples(bytes.data(), bytes.size());
  return {samples.begin(), samples.end()};
}

}  // namespace mistra::audio::test
