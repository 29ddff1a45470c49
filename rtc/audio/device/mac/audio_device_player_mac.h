#pragma once

#include "rtc/audio/device/mac/audio_device_path.h"

namespace mistra::audio {

// Always plays stereo.
class AudioDevicePlayer final : public AudioDevicePath, private AudioIOInterface::PlayoutDataClient {
 public:
  class Client {
   public:
    virtual void OnPlayerStarted(const AudioDeviceProperty& device) = 0;
    virtual void OnPlayerStopped(const AudioDeviceProperty& device) = 0;
    virtual void OnPlayerError(VykMistraWarning code, const AudioEventMsg& message) = 0;
    // On the playout thread.
    virtual void OnGetPlayoutData(int sample_rate, int channels, std::span<uint8_t> bytes) = 0;

   protected:
    ~Client() = default;
  };

  AudioDevicePlayer(AudioDeviceProperty device, Client* client)
      : AudioDevicePath({DeviceDirection::kPlayout, "Playout", "Invalid plyaout device. ",
                         audio_base_msg::kStartPlayoutFailed, audio_base_msg::kStopPlayoutFailed},
                        std::move(device)),
        client_(client) {}
  ~AudioDevicePlayer() override { DisposeIO(); }

 private:
  AudioIOInterface::Clients IOClients() override { return {.playout = this, .events = this}; }
  int GetValidChannelNum(const AudioDeviceProperty&) const override { return 2; }
  void NotifyStarted(const AudioDeviceProperty& device) override { client_->OnPlayerStarted(device); }
  void NotifyStopped(const AudioDeviceProperty& device) override { client_->OnPlayerStopped(device); }
  void NotifyError(const AudioEventMsg& message) override {
    client_->OnPlayerError(VykMistraWarning::kPlayoutDeviceAbnormal, message);
  }
  void OnMorePlayoutDataNeeded(int sample_rate, int channels, std::span<uint8_t> bytes) override {
    client_->OnGetPlayoutData(sample_rate, channels, bytes);
  }

  Client* const client_;
};

}  // namespace mistra::audio
