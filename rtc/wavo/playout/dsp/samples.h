#pragma once

#include <cstdint>
#include <span>
#include <vector>

// Samples are interleaved. A frame is one sample of each channel, and lengths count frames.
namespace wavo::playout {

using Samples = std::vector<int16_t>;
using SampleView = std::span<const int16_t>;

struct Format {
  bool operator==(const Format&) const = default;

  int Frames(int ms) const { return sample_rate / 1000 * ms; }
  size_t SampleCount(int ms) const { return Frames(ms) * channels; }

  int sample_rate = 48000;
  int channels = 2;
};

// The longest period that is looked for. Finding one takes twice as much sound.
inline constexpr int kMaxPeriodMs = 15;
inline constexpr int kAnalysisMs = 2 * kMaxPeriodMs;

struct Match {
  int lag = 0;
  float correlation = 0;  // 1 for the same shape.
};

std::vector<float> Mono(SampleView samples, int channels);
// Where in `signal`, from `first` to `last`, the pattern fits best.
Match BestMatch(std::span<const float> pattern, std::span<const float> signal, int first, int last);
// After how many frames the start of kAnalysisMs of sound repeats itself best.
Match FindPeriod(std::span<const float> mono, int sample_rate);
// Makes `to` begin as `from` does and turn into itself over the length of `from`.
void CrossFade(SampleView from, std::span<int16_t> to, int channels);

}  // namespace wavo::playout
