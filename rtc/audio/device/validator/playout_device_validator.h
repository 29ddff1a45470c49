#pragma once

#include "platform/task/timer.h"
#include "rtc/audio/device/validator/audio_device_validator.h"
#include "rtc/mistra_base/aliases.h"

namespace mistra::audio {

// The speaker test: plays a file over and over, and reports its level.
class PlayoutDeviceValidator {
 public:
  explicit PlayoutDeviceValidator(AudioDeviceValidatorInterface::Client* client) : client_(client) {}
  ~PlayoutDeviceValidator();

  int Start(const std::string& path, int interval_ms);
  int Stop();

 private:
  class PlayoutValidationTrack;

  AudioDeviceValidatorInterface::Client* const client_;
  std::shared_ptr<PlayoutValidationTrack> track_;  // Null while stopped.
  task::Timer timer_;
};

}  // namespace mistra::audio
