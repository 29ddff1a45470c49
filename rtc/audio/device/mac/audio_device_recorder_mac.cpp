#include "rtc/audio/device/mac/audio_device_recorder_mac.h"

#include "rtc/mistra_base/log/log.h"

namespace mistra::audio {

AudioDeviceRecorder::AudioDeviceRecorder(AudioDeviceProperty device, Client* client)
    : AudioDevicePath({DeviceDirection::kCapture, "Recording", "Invalid recorder device. ",
                       audio_base_msg::kStartCaptureFailed, audio_base_msg::kStopCaptureFailed},
                      std::move(device)),
      client_(client) {}

int AudioDeviceRecorder::GetValidChannelNum(const AudioDeviceProperty& device) const {
  if (const int channels = device.GetChannels()) return std::min(channels, 2);
  MISTRA_LOG(kWarning, "GetValidChannelNum get device channel failed, use default value 1. {}", device);
  return 1;
}

}  // namespace mistra::audio
