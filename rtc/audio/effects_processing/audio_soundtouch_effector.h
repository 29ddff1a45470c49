#pragma once

#include <memory>

#include "rtc/audio/common_audio/audio_frame.h"

namespace mistra::audio {

// Changes the pitch and the speed of one stream, each without the other. Any thread.
class AudioSoundTouchEffectorInterface {
 public:
  static std::unique_ptr<AudioSoundTouchEffectorInterface> Create();
  virtual ~AudioSoundTouchEffectorInterface() = default;

  virtual void SetPitch(float octaves) = 0;
  virtual bool IsPitchEnabled() const = 0;
  // From 0.25 to 2.
  virtual void SetSpeedRate(float rate) = 0;
  virtual bool IsSpeedRateEnabled() const = 0;
  // Stays true once sound has gone in, so that what is held comes out after the settings are neutral again.
  virtual bool NeedProcessed() const = 0;

  // The pitch alone, in place. The sound is delayed, and silence stands for what is not ready.
  virtual void Process(AudioFrame* frame) = 0;

  // With a speed, frames go in and blocks of 20 ms come out as they are ready.
  virtual size_t AvailableDataSize() const = 0;
  virtual void PutFrame(const AudioFrame& frame) = 0;
  virtual std::unique_ptr<AudioFrame> RecvFrame() = 0;
  virtual void Flush() = 0;

  // Both drop the sound that is held; Reset also the settings.
  virtual void Restart() = 0;
  virtual void Reset() = 0;
};

}  // namespace mistra::audio
