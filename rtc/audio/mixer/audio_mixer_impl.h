#pragma once

#include <mutex>
#include <vector>

#include "rtc/audio/mixer/audio_mixer.h"

namespace mistra::audio {

// Adds all sources with saturation, loudest first. No gain, ramp or limit on their number.
class AudioMixerImpl : public AudioMixer {
 public:
  bool AddSource(Source* source) override;
  bool RemoveSource(Source* source) override;
  bool Mix(size_t channels, int sample_rate, AudioFrame* output) override;

  bool GetAudioSourceMixabilityStatusForTest(const Source* source) const;

 private:
  struct SourceStatus {
    Source* source;
    bool mixed = false;
    int16_t energy = 0;
    AudioFrame frame;
  };

  void GatherAudibleFrames(int channels, int sample_rate);

  mutable std::mutex mutex_;
  std::vector<SourceStatus> sources_;
  std::vector<SourceStatus*> audible_;  // A member so that a mix allocates nothing.
};

}  // namespace mistra::audio
