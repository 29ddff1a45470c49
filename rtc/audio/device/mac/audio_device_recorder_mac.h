#pragma once

#include "rtc/audio/device/mac/audio_device_path.h"

namespace mistra::audio {

class AudioDeviceRecorder final : public AudioDevicePath, private AudioIOInterface::RecordingDataClient {
 public:
  class Client {
   public:
    virtual void OnRecorderStarted(const AudioDeviceProperty& device) = 0;
    virtual void OnRecorderStopped(const AudioDeviceProperty& device) = 0;
    virtual void OnRecorderError(VykMistraWarning code, const AudioEventMsg& message) = 0;
    // On the capture thread.
    virtual void OnDeliverRecordedData(int sample_rate, int channels, ByteSpan bytes) = 0;

   protected:
    ~Client() = default;
  };

  AudioDeviceRecorder(AudioDeviceProperty device, Client* client);
  ~AudioDeviceRecorder() override { DisposeIO(); }

 private:
  AudioIOInterface::Clients IOClients() override { return {.recording = this, .events = this}; }
  int GetValidChannelNum(const AudioDeviceProperty& device) const override;
  void NotifyStarted(const AudioDeviceProperty& device) override { client_->OnRecorderStarted(device); }
  void NotifyStopped(const AudioDeviceProperty& device) override { client_->OnRecorderStopped(device); }
  void NotifyError(const AudioEventMsg& message) override {
    client_->OnRecorderError(VykMistraWarning::kCaptureDeviceAbnormal, message);
  }
  void OnRecorderDataAvailable(int sample_rate, int channels, ByteSpan bytes) override {
    client_->OnDeliverRecordedData(sample_rate, channels, bytes);
  }

  Client* const client_;
};

}  // namespace mistra::audio
