#pragma once

#include "rtc/audio/common_audio/audio_frame.h"

namespace mistra::audio {

// 1 to 11 choose a preset, in the order of the SDK's VoiceReverbType and VoiceChangerType.
enum class AudioReverbType : int32_t { kOff = 0 };
enum class AudioChangerType : int32_t { kOff = 0 };
// No reverb has a parameter that can be set.
enum class AudioReverbParamType : int32_t {};

// The effects on the captured voice. Any thread.
class AudioEffectsInterface {
 public:
  virtual void SetReverbType(AudioReverbType type) = 0;
  virtual void SetReverbParam(AudioReverbParamType type, float value) = 0;
  virtual void SetPitch(float pitch) = 0;
  virtual void SetChangerType(AudioChangerType type) = 0;

 protected:
  ~AudioEffectsInterface() = default;
};

// The one point that every captured and every played block of 20 ms passes.
class AudioPreprocessor {
 public:
  class Observer {
   public:
    virtual ~Observer() = default;
    // On the capture thread, with the observer list locked.
    virtual void OnPreprocessedFrame(std::unique_ptr<AudioFrame> frame) = 0;
  };

  virtual ~AudioPreprocessor() = default;

  // Forgets effects, playout volume and callback formats.
  virtual void Reset() = 0;
  virtual void RecordedFrameIsAvailable(AudioFrame* frame) = 0;
  // Returns the bytes written.
  virtual size_t NeedMoreDataToPlay(int channels, int sample_rate, std::span<uint8_t> destination) = 0;
};

}  // namespace mistra::audio
