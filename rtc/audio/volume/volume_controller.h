#pragma once

#include <atomic>

#include "rtc/audio/volume/volume_digital_processor.h"

namespace mistra::audio {

// Applies a volume in percent: below 100 it attenuates, above it boosts by half a dB a step and limits. Any thread may
// set the volume; one processes.
class VolumeController {
 public:
  static constexpr int kUnity = 100;
  static constexpr int kMaxVolume = 150;

  void SetVolume(int percent);
  int GetVolume() const { return volume_; }
  bool IsMuted() const { return volume_ == 0; }
  void Reset() { volume_ = kUnity; }

  // Both return the volume that was applied.
  int Process(AudioFrame* frame);
  int Process(std::span<int16_t> samples, const AudioMetadata& format);

 private:
  std::atomic<int> volume_ = kUnity;
  VolumeDigitalProcessor digital_;
};

}  // namespace mistra::audio
