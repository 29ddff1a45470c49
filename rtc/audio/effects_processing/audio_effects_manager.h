#pragma once

#include <memory>

#include "rtc/audio/audio_preprocessor.h"

namespace mistra::audio {

// Runs pitch, reverb and voice changer on the captured frames, in that order. Any thread.
class AudioEffectsManager : public AudioEffectsInterface {
 public:
  static std::unique_ptr<AudioEffectsManager> Create();
  virtual ~AudioEffectsManager() = default;

  // Turns all of them off.
  virtual void Reset() = 0;
  virtual void Process(AudioFrame* frame) = 0;
};

}  // namespace mistra::audio
