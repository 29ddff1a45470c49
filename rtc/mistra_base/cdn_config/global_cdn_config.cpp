#include "rtc/mistra_base/cdn_config/global_cdn_config.h"

#include <mutex>

#include "rtc/mistra_base/cdn_config/config_store.h"
#include "rtc/mistra_base/cdn_config/config_updater.h"

namespace mistra {
namespace {

using cdnconfig::ConfigParser;

// In the order of TopLevelKey.
constexpr std::string_view kKeyTexts[] = {
    "android.ugc.sw.muxer",
    "android.ugc.pregenerate.encode.cfg",
    "android.ugc.pregenerate.sw.devices",
    "android.video.encoder.hw.cfg",
    "android.video.encoder.hw.devices.blacklist",
    "android.video.encoder.hw.hevc.devices.blacklist",
    "android.video.decoder.hw.hevc.devices.blacklist",
    "android.video.encoder.hw.high.profile.cfg",
    "android.video.encoder.hw.high.profile.blacklist",
    "android.camera.exposure",
    "android.audio.opensl.blacklist",
    "android.camera.camera2.cfg",
    "android.camera.real.rotation",
    "windows.video.hw-intel.driver.ver.blacklist",
    "windows.video.hw-intel.d3d9.ver.blacklist",
    "windows.video.hw-intel.libmfxhw.ver.blacklist",
    "windows.video.hw-nvidia.driver.ver.blacklist",
    "windows.video.device.camera.blacklist",
    "windows.video.device.camera.greylist",
    "windows.video.encoder.h264.videocard.blacklist",
    "windows.video.encoder.hevc.videocard.blacklist",
    "windows.video.decoder.h264.videocard.blacklist",
    "windows.video.decoder.hevc.videocard.blacklist",
    "windows.video.preprocessor.renderer.d3d11.videocard.blacklist",
    "windows.audio.device.mic.blacklist",
    "windows.audio.device.speaker.blacklist",
    "windows.audio.device.type.camera.builtin.mic.whitelist",
    "windows.audio.device.type.camera.virtual.mic.whitelist",
    "windows.audio.external.soundcard.device.vidpid.whitelist",
    "windows.audio.external.soundcard.device.name.whitelist",
};

std::string_view GetParserStringKey(size_t key) { return key < std::size(kKeyTexts) ? kKeyTexts[key] : ""; }

std::string_view SubKeyText(std::optional<GlobalCdnConfig::SubKey> sub_key) {
  if (sub_key == GlobalCdnConfig::kEnable) return ConfigParser::kCommonSubKeyEnable;
  if (sub_key == GlobalCdnConfig::kType) return ConfigParser::kCommonSubKeyType;
  if (sub_key == GlobalCdnConfig::kMinSupportApi) return ConfigParser::kAndroidSubKeyMinSupportApi;
  return "";
}

struct GlobalCdnConfigImpl {
  std::mutex lock;
  std::shared_ptr<const ConfigParser> parser;         // Null until loaded.
  std::unique_ptr<cdnconfig::ConfigUpdater> updater;  // Null while the base is stopped.
};

GlobalCdnConfigImpl& GetImpl() {
  static auto* const impl = new GlobalCdnConfigImpl;
  return *impl;
}

std::shared_ptr<const ConfigParser> Check() {
  GlobalCdnConfigImpl& impl = GetImpl();
  std::lock_guard lock(impl.lock);
  if (!impl.parser) impl.parser = std::make_shared<ConfigParser>(cdnconfig::ConfigStore().Load());
  if (impl.updater) impl.updater->UpdateIfDue();
  return impl.parser;
}

}  // namespace

void GlobalCdnConfig::Initialize(std::string url, std::string decryption_key) {
  auto updater = std::make_unique<cdnconfig::ConfigUpdater>(std::move(url), std::move(decryption_key));
  std::lock_guard lock(GetImpl().lock);
  GetImpl().updater.swap(updater);
}

void GlobalCdnConfig::Terminate() {
  std::unique_ptr<cdnconfig::ConfigUpdater> updater;  // Waits for its runner, so it ends outside the lock.
  std::lock_guard lock(GetImpl().lock);
  GetImpl().updater.swap(updater);
  GetImpl().parser.reset();
}

void GlobalCdnConfig::SetPindleUrl(std::string url) {
  std::lock_guard lock(GetImpl().lock);
  if (GetImpl().updater) GetImpl().updater->SetUrl(std::move(url));
}

std::optional<uint32_t> GlobalCdnConfig::GetUint32(TopLevelKey key, std::optional<SubKey> sub_key) {
  return Check()->GetUint32(GetParserStringKey(key), SubKeyText(sub_key));
}

std::optional<bool> GlobalCdnConfig::GetBool(TopLevelKey key, std::optional<SubKey> sub_key) {
  return Check()->GetBool(GetParserStringKey(key), SubKeyText(sub_key));
}

std::optional<Json::Value> GlobalCdnConfig::GetInfoList(TopLevelKey key) {
  return Check()->GetCommonInfolist(GetParserStringKey(key));
}

std::vector<std::string> GlobalCdnConfig::GetStringInfoList(TopLevelKey key) {
  return Check()->GetStringInfolist(GetParserStringKey(key)).value_or(std::vector<std::string>());
}

std::optional<GlobalCdnConfig::AudioAdaptiveAecConfig> GlobalCdnConfig::GetAdaptiveAecConfig(TopLevelKey key) {
  const auto parser = Check();
  if (key == kWindowsAudioAdaptiveAecCfg) return parser->GetWindowsAdaptiveAecConfig();
  if (key == kAndroidAudioAdaptiveAecCfg) return parser->GetAndroidAdaptiveAecConfig();
  if (key == kIosAudioAdaptiveAecCfg) return parser->GetIOSAdaptiveAecConfig();
  return std::nullopt;
}

}  // namespace mistra
