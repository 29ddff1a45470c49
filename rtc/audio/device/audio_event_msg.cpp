#include "rtc/audio/device/audio_event_msg.h"

#include "rtc/mistra_base/log/log.h"

namespace mistra::audio::audio_base_msg {
namespace {

std::string Identify(const AudioDeviceInfo& device) { return Format("id:{},name:{}", device.id, device.name); }
std::string Describe(const AudioDeviceInfo& device) {
  return Format("{},default:{}", Identify(device), device.is_default);
}

std::string List(const std::vector<AudioDeviceInfo>& devices, std::string (*describe)(const AudioDeviceInfo&)) {
  std::string text;
  for (const AudioDeviceInfo& device : devices) {
    text += (text.empty() ? "" : "|") + DirectionToString(device.direction) + " " + describe(device);
  }
  return text;
}

}  // namespace

std::string VolumeChangedToString(DeviceDirection direction, int volume) {
  return Format("set hardware(system) {}volume to {}. ", DirectionToString(direction), volume);
}

std::string DeviceChangedToString(const AudioDeviceInfo& from, const AudioDeviceInfo& to) {
  return Format("current {}device changed [{}] to [{}]. ", DirectionToString(from.direction), Describe(from),
                Describe(to));
}

std::string DevicesAddedToString(const std::vector<AudioDeviceInfo>& devices) {
  return "system device added [" + List(devices, Describe) + "]. ";
}

std::string DevicesRemovedToString(const std::vector<AudioDeviceInfo>& devices) {
  return "system device removed [" + List(devices, Identify) + "]. ";
}

std::string MuteStateChangedToString(DeviceDirection direction, bool muted) {
  return DirectionToString(direction) + (muted ? "device is mute. " : "device is unmute. ");
}

}  // namespace mistra::audio::audio_base_msg
