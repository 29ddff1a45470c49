#pragma once

#include "platform/task/timer.h"
#include "rtc/audio/device/validator/audio_device_validator.h"
#include "rtc/mistra_base/aliases.h"

namespace mistra::audio {

// The microphone test: reports the level of the processed capture, and may play it back.
class CaptureDeviceValidator {
 public:
  explicit CaptureDeviceValidator(AudioDeviceValidatorInterface::Client* client) : client_(client) {}
  ~CaptureDeviceValidator();

  int Start(int interval_ms, bool play_back);
  int Stop();

 private:
  class Loop;

  AudioDeviceValidatorInterface::Client* const client_;
  std::shared_ptr<Loop> loop_;  // Null while stopped.
  task::Timer timer_;
};

}  // namespace mistra::audio
