#pragma once

#include <cstdint>
#include <string>

#include "rtc/audio/dsp_processing/audio_device_status.h"

// "3A" is echo cancellation (AEC), noise suppression (ANS) and gain control (AGC).
namespace mistra::audio {

inline constexpr int32_t kLevelOff = 0;
inline constexpr int32_t kLevelFull = 100;
inline constexpr int32_t kLevelAi = 120;  // Model-based; AEC and ANS only.

// What is to be run on one captured block.
struct Audio3aConfig {
  static constexpr int32_t kRenderAsDualMono = 2;

  bool IsAecEnabled() const { return aec_level != kLevelOff; }
  bool IsAnsEnabled() const { return ans_level != kLevelOff; }
  bool IsAgcEnabled() const { return agc_level != kLevelOff; }
  bool IsVadEnabled() const { return vad_enabled; }
  bool IsAecSeparateRenderEnabled() const { return aec_render_mode != 0; }
  // `separated_ans` takes no part.
  bool operator==(const Audio3aConfig& other) const;

  int32_t aec_level = kLevelOff;
  int32_t ans_level = kLevelOff;
  int32_t agc_level = kLevelOff;
  bool vad_enabled = false;
  bool separated_ans = false;  // Noise is suppressed by an engine of its own, after the echo.
  int32_t aec_render_mode = 0;
  bool dc_suppress = true;
};

bool IsValidAecLevel(int32_t level);
bool IsValidAnsLevel(int32_t level);
bool IsValidAgcLevel(int32_t level);

std::string AecLevelToString(int32_t level);
std::string AnsLevelToString(int32_t level);
std::string AgcLevelToString(int32_t level);
std::string DeviceTypeToString(AudioDeviceType type);
std::string Audio3AConfigToString(const Audio3aConfig& config);

// An application's own choice of levels. Asked on the capture thread, for every block.
class Audio3aStrategyInterface {
 public:
  virtual Audio3aConfig GetConfig(const AudioDeviceStatus& status) = 0;
  virtual ~Audio3aStrategyInterface() = default;
};

// An application's own processing. Its calls never overlap. Lengths are in bytes.
class Audio3aProcessorInterface {
 public:
  virtual ~Audio3aProcessorInterface() = default;
  virtual void SetConfig(const Audio3aConfig& config) = 0;
  virtual void ProcessRecordedData(int16_t* samples, int32_t length, int32_t sample_rate, int32_t channels) = 0;
  virtual void ProcessPlayoutData(const int16_t* samples, int32_t length, int32_t sample_rate, int32_t channels) = 0;
  virtual void Reset() = 0;
};

}  // namespace mistra::audio
