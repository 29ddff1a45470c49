#pragma once

#include "rtc/mistra_base/cdn_config/config_parser.h"

namespace mistra {

// The configuration that the service publishes for all installations. The first getter after a start loads the stored
// document and, at most once a day, fetches a newer one, which comes into use at the next start. Any thread.
class GlobalCdnConfig {
 public:
  enum TopLevelKey {
    kAndroidUgcSwMuxer,
    kAndroidUgcPregenerateEncodeCfg,
    kAndroidUgcPregenerateSwDevices,
    kAndroidVideoEncoderHwCfg,
    kAndroidVideoEncoderHwDevicesBlacklist,
    kAndroidVideoEncoderHwHevcDevicesBlacklist,
    kAndroidVideoDecoderHwHevcDevicesBlacklist,
    kAndroidVideoEncoderHwHighProfileCfg,
    kAndroidVideoEncoderHwHighProfileBlacklist,
    kAndroidCameraExposure,
    kAndroidAudioOpenslBlacklist,
    kAndroidVideoCamera2Cfg,
    kAndroidCameraRealRotationDevicesConfigList,
    kWindowsVideoIntelDriverVersionBlacklist,
    kWindowsVideoIntelD3d9VersionBlacklist,
    kWindowsVideoIntelLibmfxhwVersionBlacklist,
    kWindowsVideoNvidiaDriverVersionBlacklist,
    kWindowsCameraBlacklist,
    kWindowsCameraGreylist,
    kWindowsVideoEncoderH264VideoCardBlacklist,
    kWindowsVideoEncoderHevcVideoCardBlacklist,
    kWindowsVideoDecoderH264VideoCardBlacklist,
    kWindowsVideoDecoderHevcVideoCardBlacklist,
    kWindowsVideoPreprocessorAndRendererD3d11VideoCardBlacklist,
    kWindowsAudioDeviceMicBlacklistBlacklist,
    kWindowsAudioDeviceSpeakerBlacklist,
    kWindowsAudioDeviceCameraBuiltinMicWhitelist,
    kWindowsAudioDeviceCameraVirtualMicWhitelist,
    kWindowsAudioExternalSoundcardDeviceVidpidWhitelist,
    kWindowsAudioExternalSoundcardDevcieNameWhitelist,
    kWindowsAudioAdaptiveAecCfg,
    kAndroidAudioAdaptiveAecCfg,
    kIosAudioAdaptiveAecCfg,
  };
  enum SubKey { kEnable = 1, kType = 2, kMinSupportApi = 3 };
  using AudioAdaptiveAecConfig = cdnconfig::AudioAdaptiveAecConfig;

  // The key is Base64 of a PEM RSA public key. Nothing is fetched while either is empty.
  static void Initialize(std::string url, std::string decryption_key);
  static void Terminate();
  // For the next download.
  static void SetPindleUrl(std::string url);

  static std::optional<uint32_t> GetUint32(TopLevelKey key, std::optional<SubKey> sub_key = std::nullopt);
  static std::optional<bool> GetBool(TopLevelKey key, std::optional<SubKey> sub_key = std::nullopt);
  static std::optional<Json::Value> GetInfoList(TopLevelKey key);
  static std::vector<std::string> GetStringInfoList(TopLevelKey key);
  // The only getter for the last three keys.
  static std::optional<AudioAdaptiveAecConfig> GetAdaptiveAecConfig(TopLevelKey key);
};

}  // namespace mistra
