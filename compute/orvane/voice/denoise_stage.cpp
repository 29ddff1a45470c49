#include "compute/orvane/voice/denoise_stage.h"

#include <algorithm>
#include <cstdlib>

#include "compute/orvane/buffers/pieces.h"

namespace orvane {

void DenoiseStage::SetSuppressors(Suppressors suppressors) {
  suppressors_ = std::move(suppressors);
  Reset();
}

void DenoiseStage::SetUp(int sample_rate, int channels) {
  if (sample_rate != sample_rate_) Reset();
  sample_rate_ = sample_rate;
  internal_rate_ = sample_rate == 8000 || sample_rate == 16000 ? sample_rate : 32000;
  channels_ = channels;
  to_internal_rate_.SetUp(sample_rate, internal_rate_, channels);
  from_internal_rate_.SetUp(internal_rate_, sample_rate, channels);
}

bool DenoiseStage::Prepare(int frame_ms) {
  if (frame_ms != frame_ms_) {
    frame_ms_ = frame_ms;
    ready_ = std::ranges::all_of(
        suppressors_, [&](const auto& suppressor) { return suppressor && suppressor->Init(internal_rate_, frame_ms); });
  }
  return ready_;
}

void DenoiseStage::Run(int16_t* samples, int count) {
  // Of a block a little longer than its frame, a suppressor would leave the end raw and out of step with the rest.
  const auto [frame_ms, rest] = std::div(count / channels_ * 1000, sample_rate_);
  if (rest != 0 || !Prepare(frame_ms)) return;
  const std::span<int16_t> internal = to_internal_rate_.Run(std::span(samples, count));
  ProcessChannels(internal.data(), static_cast<int>(internal.size()), channels_, internal.data(),
                  [this](int channel, int16_t* plane, int frames) { suppressors_[channel]->Process(plane, frames); });
  const std::span<int16_t> denoised = from_internal_rate_.Run(internal);
  std::copy_n(denoised.begin(), std::min<size_t>(denoised.size(), count), samples);
}

}  // namespace orvane
