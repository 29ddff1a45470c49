#pragma once

#include <optional>

#include "rtc/audio/device/audio_device_info.h"
#include "rtc/audio/dsp_processing/audio_device_status.h"

namespace mistra::audio {

// Where the voice processing and the device meet.
class AudioDspConfigManager {
 public:
  // What the gain control wants of the microphone.
  struct CalculatedAGCInfo {
    std::optional<int32_t> aux_value_1;  // The volume in percent, for a new device.
    std::optional<float> mic_volume_db;
    std::optional<float> boost_level;
    std::optional<int32_t> aux_value_2;
    std::optional<bool> enable_agc;
  };

  // Asked on the capture thread, for every block.
  class DeviceStatusProvider {
   public:
    virtual ~DeviceStatusProvider() = default;

    virtual AudioDeviceStatus GetCurrentStatus() const = 0;
    // True once after the microphone was switched.
    virtual bool CheckAndResetDspState() = 0;
    virtual AudioDeviceAGCInfo GetDeviceAGCInfo() const = 0;
    virtual void SetCalculatedAGCInfoToDevice(const CalculatedAGCInfo& info) = 0;
    virtual void SetAnalogAGCEnabled(bool enabled) = 0;
  };

  virtual ~AudioDspConfigManager() = default;
};

}  // namespace mistra::audio
