#pragma once

#include "rtc/audio/device/mac/audio_device_property.h"

namespace mistra::audio {

// Chooses the device of one direction when nobody else does: the system's default, but never the excluded device.
class AudioDeviceFilterMac {
 public:
  AudioDeviceFilterMac(DeviceDirection direction, std::string excluded_name);

  // Invalid when no device will do.
  AudioDeviceProperty GetSelected() const;
  void NotifySystemSelectedChanged();
  bool IsExcludedDevice(const AudioDeviceProperty& device) const { return device.GetName() == excluded_name_; }

 private:
  DeviceDirection direction_;
  std::string excluded_name_;
  AudioDeviceProperty last_selected_;
};

}  // namespace mistra::audio
