#include "rtc/audio/device/mac/audio_device_filter_mac.h"

#include "rtc/audio/device/mac/audio_device_manager_mac.h"

namespace mistra::audio {

AudioDeviceFilterMac::AudioDeviceFilterMac(DeviceDirection direction, std::string excluded_name)
    : direction_(direction),
      excluded_name_(std::move(excluded_name)),
      last_selected_(AudioDeviceProperty::GetSystemDefault(direction)) {}

// A server's default source may be a monitor, which is no device here; that too leads to the fallbacks.
AudioDeviceProperty AudioDeviceFilterMac::GetSelected() const {
  for (const AudioDeviceProperty& device : {AudioDeviceProperty::GetSystemDefault(direction_), last_selected_}) {
    if (device.IsAlive() && !IsExcludedDevice(device)) return device;
  }
  for (const AudioDeviceProperty& device : AudioDeviceManager::GetAllDeviceProperty(direction_)) {
    if (device.IsBuiltIn()) return device;
  }
  return {};
}

void AudioDeviceFilterMac::NotifySystemSelectedChanged() {
  const AudioDeviceProperty device = AudioDeviceProperty::GetSystemDefault(direction_);
  if (!IsExcludedDevice(device)) last_selected_ = device;
}

}  // namespace mistra::audio
