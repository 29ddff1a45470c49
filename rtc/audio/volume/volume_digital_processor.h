#pragma once

#include "rtc/audio/common_audio/audio_frame.h"

namespace mistra::audio {

// Boosts a mono or stereo stream and keeps it in range: a level detector, a fixed gain curve, and attack and release
// smoothing. It starts afresh when the format changes.
class VolumeDigitalProcessor {
 public:
  // The boost is (index + 1) / 2 dB.
  void ApplyDigitalVolume(std::span<int16_t> samples, const AudioMetadata& format, unsigned index);

 private:
  void InitAPI(const AudioMetadata& format);
  float FollowLevel(int magnitude);
  float SmoothGain(float target);

  AudioMetadata format_;
  float level_db_ = 0;
  float decay_db_ = 0;  // Per sample.
  float attack_ = 0;
  float release_ = 0;
  float gain_ = 1;
};

}  // namespace mistra::audio
