/*
 * Maps the state of the audio devices and the wanted quality to levels for echo, noise and gain
 * processing. GetConfig asks three independent choosers, which share the device tests and
 * quality_, and then sets its flags from the quality, the devices and the levels just chosen.
 */
#include "rtc/audio/dsp_processing/audio_dsp_config_decider.h"

#include <string_view>

namespace mistra::audio {
namespace {

using enum AudioDeviceType;

constexpr int32_t kLevelLight = 20;
constexpr int32_t kLevelMedium = 60;

bool IsMicrophoneSoundcard(const AudioDeviceStatus& status) { return status.mic_type == kSoundcard; }

bool Is3Point5mmHeadset(const AudioDeviceStatus& status) {
  return status.mic_type == k3Point5mm && (status.speaker_type == k3Point5mm || !status.is_playing);
}

bool IsUSBHeadset(const AudioDeviceStatus& status) {
  const std::string_view name = status.mic_name;
  // Equal names are taken to mean one headset that both records and plays. Two empty names would
  // be equal as well, so an empty one is refused.
  const bool plays_too = status.speaker_type == kUsb && !name.empty() && name == status.speaker_name;
  return status.mic_type == kUsb && (plays_too || !status.is_playing);
}

bool IsCleanDevice(const AudioDeviceStatus& status) {
  return Is3Point5mmHeadset(status) || IsUSBHeadset(status) || IsMicrophoneSoundcard(status);
}

bool IsPossibleHasEchoOrNoiseDevice(const AudioDeviceStatus& status) {
  return status.mic_type == kLabBuiltIn || status.mic_type == kCameraBuiltInMic || status.speaker_type == kLabBuiltIn;
}

}  // namespace

Audio3aConfig AudioDspConfigDecider::GetConfig(const AudioDeviceStatus& status) {
  Audio3aConfig config{.aec_level = GetAecLevelByStrategy(status),
                       .ans_level = GetAnsLevelByStrategy(status),
                       .agc_level = GetAgcLevelByStrategy(status),
                       .aec_render_mode = Audio3aConfig::kRenderAsDualMono};
  const bool spares_music = IsMusic() && !IsPossibleHasEchoOrNoiseDevice(status);
  config.dc_suppress = !spares_music;
  // Needs both levels to be on, so it is decided after them. Music on a clean device has its noise
  // level off and is not separated.
  config.separated_ans = spares_music && config.IsAecEnabled() && config.IsAnsEnabled();
  return config;
}

int32_t AudioDspConfigDecider::GetAecLevelByStrategy(const AudioDeviceStatus& status) const {
  if (status.dsp_disabled || !status.is_recording || !status.is_playing) return kLevelOff;
  const bool wide_band = quality_ == AudioQuality::kDefault || IsMusic();
  return wide_band && IsCleanDevice(status) ? kLevelMedium : kLevelFull;
}

int32_t AudioDspConfigDecider::GetAnsLevelByStrategy(const AudioDeviceStatus& status) const {
  if (status.dsp_disabled) return kLevelOff;
  if (IsMusic()) {
    // Asked before the clean devices because the groups overlap: a sound card microphone with a
    // kLabBuiltIn speaker is in both, and gets the medium level.
    if (IsPossibleHasEchoOrNoiseDevice(status)) return kLevelMedium;
    return IsCleanDevice(status) ? kLevelOff : kLevelLight;
  }
  return quality_ == AudioQuality::kDefault && IsMicrophoneSoundcard(status) ? kLevelLight : kLevelAi;
}

int32_t AudioDspConfigDecider::GetAgcLevelByStrategy(const AudioDeviceStatus& status) const {
  return status.dsp_disabled || IsMusic() ? kLevelOff : kLevelFull;
}

}  // namespace mistra::audio
