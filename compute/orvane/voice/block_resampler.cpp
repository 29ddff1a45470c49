#include "compute/orvane/voice/block_resampler.h"

namespace orvane {

void BlockResampler::SetUp(int input_rate, int output_rate, int channels) {
  constexpr int kFilterOrder = 12;
  constexpr int kZeroStuffing = 0;
  constexpr int kLinear = 2;
  const bool whole_factor = input_rate % output_rate == 0 || output_rate % input_rate == 0;
  state_.input_rate = input_rate;
  state_.output_rate = output_rate;
  state_.channels = channels;
  state_.filter_order = kFilterOrder;
  state_.kind = whole_factor ? kZeroStuffing : kLinear;
  MISTRA_ResampleInit_API(&state_);
}

std::span<int16_t> BlockResampler::Run(std::span<const int16_t> in) {
  if (state_.input_rate == state_.output_rate) {
    output_.assign(in.begin(), in.end());
    return output_;
  }
  output_.resize(in.size() * (state_.output_rate / state_.input_rate + 1));
  int produced = 0;
  MISTRA_ResampleRun_API(&state_, in.data(), static_cast<int>(in.size()), output_.data(), &produced);
  return std::span(output_).first(produced);
}

}  // namespace orvane
