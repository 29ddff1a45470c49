/*
 * Declares the interface through which callers set the listener's position and range and pass each
 * remote user's frames. Create hands ownership to the caller, who sees nothing of the class behind
 * it.
 */
#pragma once

#include <memory>
#include <string>

#include "rtc/audio/common_audio/audio_frame.h"

namespace mistra::audio {

// A declaration is enough, as the device is passed by pointer alone.
class AudioDevice;

// Places remote voices in a room around the listener.
class AudioSpatialEffectorInterface {
 public:
  static std::unique_ptr<AudioSpatialEffectorInterface> Create(AudioDevice* device);
  // Virtual, because the object is deleted through this base.
  virtual ~AudioSpatialEffectorInterface() = default;

  virtual bool IsSpatializerEnabled() const = 0;
  virtual void SetSpatializerEnabled(bool enabled) = 0;
  virtual void UpdateAudioRecvRange(int32_t range) = 0;
  // Each points at three numbers.
  virtual void UpdateSelfPosition(const int32_t* position, const float* forward, const float* right,
                                  const float* up) = 0;
  virtual void ApplySelfPositionToFrame(AudioFrame* frame) = 0;
  virtual void Process(const std::string& user_id, AudioFrame* frame, int32_t sample_rate) = 0;
  virtual void RemoveUser(const std::string& user_id) = 0;
  virtual void Clean() = 0;
};

}  // namespace mistra::audio
