#pragma once

#include <cstdint>
#include <string>

namespace mistra::audio {

enum class DeviceDirection : int32_t { kPlayout = 0, kCapture = 1 };

// "play " or "capture ".
inline std::string DirectionToString(DeviceDirection direction) {
  return direction == DeviceDirection::kPlayout ? "play " : "capture ";
}

// One side of one device.
struct AudioDeviceInfo {
  std::string id;  // A decimal number.
  std::string name;
  DeviceDirection direction = DeviceDirection::kPlayout;
  bool is_default = false;
};

// The upper bounds of the captured format.
struct AudioQualityDeviceParams {
  int sample_rate = 48000;
  int channels = 1;
};

// What the gain control needs to know of the microphone. -1 means that no value is given.
struct AudioDeviceAGCInfo {
  struct BoostInfo {
    float current = -1;
    float min = -1;
    float max = -1;
    float step = -1;
  };
  struct VolumeGainInfo {
    float current_db = -1;
    float min_db = -1;
    float max_db = -1;
    float step_db = -1;
    float reference_db = -1;
  };

  bool boost_supported = false;
  float mic_volume = 0;  // 0 to 100.
  float mic_volume_db = 0;
  float boost_level = 0;
  bool filled = false;  // By a device.
  BoostInfo boost;
  VolumeGainInfo volume_gain;
};

}  // namespace mistra::audio
