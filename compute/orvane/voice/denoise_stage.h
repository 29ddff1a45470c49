#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "compute/orvane/voice/block_resampler.h"

namespace orvane {

// What the voice changer needs of a noise suppressor for one channel.
class ChannelSuppressor {
 public:
  virtual ~ChannelSuppressor() = default;
  // Starts afresh. False for a rate or a frame length that it cannot serve.
  virtual bool Init(int sample_rate, int frame_ms) = 0;
  // One frame, in place.
  virtual void Process(int16_t* samples, int count) = 0;
};

// The first stage of the voice changer. It suppresses at the stream's rate if that is 8, 16 or 32 kHz, and else at
// 32 kHz. Without suppressors, or when they refuse the block's duration, the block stays as it is.
class DenoiseStage {
 public:
  // Left and right.
  using Suppressors = std::array<std::unique_ptr<ChannelSuppressor>, 2>;

  void SetSuppressors(Suppressors suppressors);
  // The next block initialises the suppressors.
  void Reset() { frame_ms_ = -1; }
  void SetUp(int sample_rate, int channels);
  void Run(int16_t* samples, int count);

 private:
  bool Prepare(int frame_ms);

  Suppressors suppressors_;
  BlockResampler to_internal_rate_;
  BlockResampler from_internal_rate_;
  int sample_rate_ = 0;
  int internal_rate_ = 0;
  int channels_ = 0;
  int frame_ms_ = -1;
  bool ready_ = false;
};

}  // namespace orvane
