#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace mistra::audio {

// A streaming windowed-sinc resampler for interleaved PCM and any pair of positive rates. However the input is cut,
// N samples in have given floor(N * output rate / input rate) out, and the same ones. The sound is delayed by half the
// filter: 16 samples of the lower rate.
class SincResampler {
 public:
  SincResampler(int input_rate, int output_rate, int channels);

  // Samples per channel that the next Process of that many per channel will write.
  size_t OutputSamples(size_t input_samples) const;
  void Process(std::span<const int16_t> input, std::span<int16_t> output);

 private:
  class Filter;

  void ProcessChannel(const int16_t* window, int16_t* output, size_t count) const;

  // Time is counted in ticks, of which both sample periods are a whole number.
  const int64_t input_period_;
  const int64_t output_period_;
  const std::shared_ptr<const Filter> filter_;
  int64_t next_output_ = 0;  // Relative to the next input sample; never after it.
  size_t history_;           // Samples kept at the start of each window.
  std::vector<std::vector<int16_t>> windows_;
};

}  // namespace mistra::audio
