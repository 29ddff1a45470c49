#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "compute/orvane/resample/band_resampler.h"

namespace orvane {

// The band resampler as the voice changer uses it, with its own output buffer. Equal rates only copy.
class BlockResampler {
 public:
  void SetUp(int input_rate, int output_rate, int channels);
  // The result is valid until the next call.
  std::span<int16_t> Run(std::span<const int16_t> in);

 private:
  ResampleState state_{};
  std::vector<int16_t> output_;
};

}  // namespace orvane
