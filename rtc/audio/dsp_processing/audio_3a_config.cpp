#include "rtc/audio/dsp_processing/audio_3a_config.h"

#include <algorithm>

#include "rtc/mistra_base/log/log.h"
#include "rtc/mistra_base/util/enum_name.h"

namespace mistra::audio {
namespace {

constexpr int32_t kAecLevels[] = {0, 30, 60, 100, 120};
constexpr int32_t kAnsLevels[] = {0, 20, 40, 60, 80, 100, 120};

std::string LevelName(const char* kind, int32_t level, bool valid) {
  return valid ? Format("k{}Level_{}{}", kind, level, level == kLevelAi ? "AI" : "") : Format("{}Level Invalid", kind);
}

}  // namespace

bool Audio3aConfig::operator==(const Audio3aConfig& other) const {
  return aec_level == other.aec_level && ans_level == other.ans_level && agc_level == other.agc_level &&
         vad_enabled == other.vad_enabled && aec_render_mode == other.aec_render_mode &&
         dc_suppress == other.dc_suppress;
}

bool IsValidAecLevel(int32_t level) { return std::ranges::count(kAecLevels, level) > 0; }
bool IsValidAnsLevel(int32_t level) { return std::ranges::count(kAnsLevels, level) > 0; }
bool IsValidAgcLevel(int32_t level) { return level == kLevelOff || level == kLevelFull; }

std::string AecLevelToString(int32_t level) { return LevelName("Aec", level, IsValidAecLevel(level)); }
std::string AnsLevelToString(int32_t level) { return LevelName("Ans", level, IsValidAnsLevel(level)); }
std::string AgcLevelToString(int32_t level) { return LevelName("Agc", level, IsValidAgcLevel(level)); }

std::string DeviceTypeToString(AudioDeviceType type) {
  return EnumName(type, {"Unknown", "BuiltIn", "LabBuiltIn", "3Point5mm", "BluetoothHhfp", "BluetoothA2dp",
                         "CameraBuiltInMic", "Usb", "Soundcard", "Virtual", "HDMI", "Other"});
}

std::string Audio3AConfigToString(const Audio3aConfig& config) {
  return Format("AudioDspConfig: AEC = {}, ANS = {}, AGC = {}", AecLevelToString(config.aec_level),
                AnsLevelToString(config.ans_level), AgcLevelToString(config.agc_level));
}

}  // namespace mistra::audio
