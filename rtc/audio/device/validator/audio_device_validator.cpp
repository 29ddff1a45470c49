#include "rtc/audio/device/validator/audio_device_validator.h"

#include "rtc/audio/device/validator/capture_device_validator.h"
#include "rtc/audio/device/validator/playout_device_validator.h"

namespace mistra::audio {
namespace {

class AudioDeviceValidatorImpl : public AudioDeviceValidatorInterface {
 public:
  explicit AudioDeviceValidatorImpl(Client* client) : capture_(client), playout_(client) {}

  int StartPlayoutValidation(const std::string& file, int interval_ms) override {
    return playout_.Start(file, interval_ms);
  }
  int StopPlayoutValidation() override { return playout_.Stop(); }
  int StartCaptureValidation(int interval_ms, bool play_back) override {
    return capture_.Start(interval_ms, play_back);
  }
  int StopCaptureValidation() override { return capture_.Stop(); }

 private:
  CaptureDeviceValidator capture_;
  PlayoutDeviceValidator playout_;
};

}  // namespace

std::unique_ptr<AudioDeviceValidatorInterface> AudioDeviceValidatorInterface::Create(Client* client) {
  return std::make_unique<AudioDeviceValidatorImpl>(client);
}

}  // namespace mistra::audio
