#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "rtc/audio/device/audio_device_info.h"

namespace mistra::video {
struct NativePixelFrame;
}

namespace mistra::manager::internal {

enum class MediaDeviceType : int32_t { kUnknown = -1, kMicrophone = 0, kSpeaker = 1, kCamera = 2 };
enum class MediaDeviceState : int32_t { kAdded = 0, kRemoved = 1, kActive = 2 };
enum class SystemVolumeType : int32_t { kAuto, kMedia, kVoip };
enum class AudioRoute : int32_t { kSpeakerphone, kEarpiece };

std::string MediaDeviceTypeToString(MediaDeviceType type);
std::string SystemVolumeTypeToString(SystemVolumeType type);
std::string AudioRouteToString(AudioRoute route);
MediaDeviceType DeviceDirectionToMidiaDeviceType(audio::DeviceDirection direction);

struct DeviceInfo {
  std::string device_id;
  std::string device_name;
  std::string device_properties = {};
};

// The application's side of a device manager. Called on the platform dispatcher.
class DeviceManagerClient {
 public:
  virtual void OnDeviceChanged(const std::string& device_id, MediaDeviceType type, MediaDeviceState state) = 0;
  // A picture of the camera test.
  virtual void OnRenderVideoFrame(std::unique_ptr<video::NativePixelFrame> frame) = 0;

 protected:
  ~DeviceManagerClient() = default;
};

}  // namespace mistra::manager::internal
