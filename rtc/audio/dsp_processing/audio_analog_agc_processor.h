#pragma once

#include <array>
#include <cmath>
#include <deque>
#include <optional>
#include <vector>

#include "rtc/audio/common_audio/audio_frame.h"
#include "rtc/audio/device/audio_device_info.h"

namespace mistra::audio {

// One setting of a microphone.
struct DeviceVolumeGainInfo {
  static constexpr int kMaxVolume = 65535;

  // Apart from rounding.
  bool operator==(const DeviceVolumeGainInfo& other) const;

  int volume = 0;
  float volume_db = INFINITY;
  float boost_level = -1;
};

enum class DeviceVolumeDBAdjust { kNoAdjust, kVolumeUp, kVolumeDown };

// Works out where the microphone's volume should be: lower when the raw signal clips, higher when the cleaned speech
// stays quiet. It is told the device's state and asked for its target, and has none until it knows the device's range.
class AudioAnalogAGCProcessor {
 public:
  void SetBoostSupported(bool supported) { boost_supported_ = supported; }
  void InitDeviceVolumeGainInfo(int volume, const AudioDeviceAGCInfo::VolumeGainInfo& range,
                                const AudioDeviceAGCInfo::BoostInfo& boost);

  // The device's present state. What the user has raised above the target becomes the target.
  void SetVolume(int volume);
  void SetVolumeDB(float db);
  void SetBoostInfo(const AudioDeviceAGCInfo::BoostInfo& boost);

  // The target on the device's grid, when that is not where the device is.
  std::optional<float> GetVolumeDB();
  std::optional<float> GetBoostLevel() const;

  // Both take mono or stereo blocks of 20 ms.
  void ProcessCaptureSrcData(const AudioFrame& frame);
  void ProcessAfterAecAnsData(const AudioFrame& frame, float speech_ratio);
  void AdjustVolumeDB(DeviceVolumeDBAdjust adjust);

 private:
  struct BlockLevel {
    int peak;
    bool voiced;
  };

  // What has been heard lately. A raise begins it anew.
  struct Window {
    int samples = 0;  // Per channel.
    std::array<int, 2> clip_counts = {};
    std::deque<BlockLevel> levels;
    std::vector<int> block_peaks;
  };

  // What has been learned at one audio format.
  struct History {
    AudioMetadata format;
    std::deque<int> peaks;  // One for each 100 ms.
    std::deque<DeviceVolumeGainInfo> good_level_states;
    int64_t block_count = 0;
    int raise_wait_count = 0;
    int lower_wait_count = 0;
    int quiet_trigger_count = 0;
    int clip_recovery_count = 0;
  };

  void CheckAudioFormat(const AudioFrame& frame);
  DeviceVolumeDBAdjust CheckCaptureSrcData(const AudioFrame& frame);
  DeviceVolumeDBAdjust CheckDataAfterAecAns(const AudioFrame& frame, float speech_ratio);
  void LearnGoodLevels(int peak);
  bool IsSpeechTooQuiet(BlockLevel level);
  bool IsExcusedByGoodLevel();
  void Lower();
  void Raise();
  void RaiseBy(float step, int wait_limit);
  float GetMinDB() const;
  float GetStepDB(float distance, float limit) const;
  float OnGrid(float db) const;

  bool boost_supported_ = false;
  std::optional<AudioDeviceAGCInfo::VolumeGainInfo> range_;
  AudioDeviceAGCInfo::BoostInfo boost_;
  DeviceVolumeGainInfo current_;
  DeviceVolumeGainInfo last_seen_;  // Under which the peaks were gathered.
  DeviceVolumeGainInfo target_;
  std::optional<DeviceVolumeGainInfo> clip_state_;
  DeviceVolumeDBAdjust last_capture_result_ = DeviceVolumeDBAdjust::kNoAdjust;
  Window window_;
  History history_;
};

}  // namespace mistra::audio
