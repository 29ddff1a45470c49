#pragma once

#include <string>

#include "rtc/audio/common_audio/audio_frame.h"

namespace mistra::audio {

enum class AudioFrameInfo { kNormal = 0, kMuted = 1, kError = 2 };

class AudioMixer {
 public:
  class Source {
   public:
    virtual ~Source() = default;

    // Asks for 20 ms at that rate. The frame comes with the channel count that the caller prefers. Called on the
    // playout thread under the mixer's lock, so it must not call the mixer.
    virtual AudioFrameInfo GetAudioFrameWithInfo(int sample_rate, AudioFrame* frame) = 0;
    virtual std::string Id() const = 0;
  };

  virtual ~AudioMixer() = default;

  // Sources are not owned. Both wait for a mix in progress and return whether anything changed.
  virtual bool AddSource(Source* source) = 0;
  virtual bool RemoveSource(Source* source) = 0;
  // False when no source had anything to say, and `output` is silence.
  virtual bool Mix(size_t channels, int sample_rate, AudioFrame* output) = 0;
};

// A source that the engine and the local streams share through std::shared_ptr.
class AudioTrack : public AudioMixer::Source {
 public:
  virtual void Mute(bool muted) = 0;
};

}  // namespace mistra::audio
