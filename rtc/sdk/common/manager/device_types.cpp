#include "rtc/sdk/common/manager/device_types.h"

#include "rtc/mistra_base/util/enum_name.h"

namespace mistra::manager::internal {

std::string MediaDeviceTypeToString(MediaDeviceType type) {
  return type == MediaDeviceType::kUnknown ? "Unknown" : EnumName(type, {"Microphone", "Speaker", "Camera"});
}

std::string SystemVolumeTypeToString(SystemVolumeType type) { return EnumName(type, {"Auto", "Media", "Voip"}); }

std::string AudioRouteToString(AudioRoute route) { return EnumName(route, {"Speakerphone", "Earpiece"}); }

MediaDeviceType DeviceDirectionToMidiaDeviceType(audio::DeviceDirection direction) {
  if (direction == audio::DeviceDirection::kPlayout) return MediaDeviceType::kSpeaker;
  return direction == audio::DeviceDirection::kCapture ? MediaDeviceType::kMicrophone : MediaDeviceType::kUnknown;
}

}  // namespace mistra::manager::internal
