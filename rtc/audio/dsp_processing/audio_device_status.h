#pragma once

#include <cstdint>

namespace mistra::audio {

enum class AudioDeviceType : int32_t {
  kUnknown = 0,
  kBuiltIn = 1,
  kLabBuiltIn = 2,
  k3Point5mm = 3,
  kBluetoothHhfp = 4,
  kBluetoothA2dp = 5,
  kCameraBuiltInMic = 6,
  kUsb = 7,
  kSoundcard = 8,
  kVirtual = 9,
  kHdmi = 10,
  kOther = 11,
};

// What the voice processing decides from. Plain bytes, because it is handed to applications' own strategies.
struct AudioDeviceStatus {
  static constexpr int kTextSize = 200;

  bool is_playing = false;
  bool is_recording = false;
  char mic_id[kTextSize] = {};
  char mic_name[kTextSize] = {};
  char speaker_name[kTextSize] = {};
  AudioDeviceType mic_type = AudioDeviceType::kUnknown;
  AudioDeviceType speaker_type = AudioDeviceType::kUnknown;
  bool dsp_disabled = false;
};

}  // namespace mistra::audio
