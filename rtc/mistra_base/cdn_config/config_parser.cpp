#include "rtc/mistra_base/cdn_config/config_parser.h"

#include "rtc/mistra_base/util/strict_json.h"

namespace mistra::cdnconfig {
namespace {

using platform::JsonGet;
using platform::JsonMember;

constexpr char kWindowsAudioAdaptiveAecCfg[] = "windows.audio.adaptive.aec.cfg";
constexpr char kAndroidAudioAdaptiveAecCfg[] = "android.audio.adaptive.aec.cfg";
constexpr char kIosAudioAdaptiveAecCfg[] = "ios.audio.adaptive.aec.cfg";

std::optional<AudioAdaptiveAecConfig> ReadAecConfig(const Json::Value& object, AudioAdaptiveAecConfig config) {
  if (!object.isObject()) return std::nullopt;
  const auto take = [&object](std::string_view key, int32_t& field) {
    field = JsonInteger<int>(object, key).value_or(field);
  };
  take("max_cnt", config.max_cnt);
  take("aec_min_level", config.aec_min_level);
  take("down_interval", config.down_interval);
  take("up_detect_window", config.up_detect_window);
  take("vad_detect_sensitivity", config.vad_detect_sensitivity);
  take("echo_state_detect_sensitivity", config.echo_state_detect_sensitivity);
  return config;
}

}  // namespace

bool ConfigParser::Parser(std::string_view text) {
  const auto parsed = platform::ParseJson(text);
  document_ = parsed.value_or({});
  return parsed.ok();
}

std::optional<uint32_t> ConfigParser::GetUint32(std::string_view key, std::string_view sub_key) const {
  return sub_key.empty() ? JsonInteger<int>(document_, key) : JsonInteger<int>(JsonMember(document_, key), sub_key);
}

std::optional<bool> ConfigParser::GetBool(std::string_view key, std::string_view sub_key) const {
  return sub_key.empty() ? JsonGet<bool>(document_, key) : JsonGet<bool>(JsonMember(document_, key), sub_key);
}

std::optional<Json::Value> ConfigParser::GetCommonInfolist(std::string_view key) const {
  const Json::Value& list = JsonMember(JsonMember(document_, key), kCommonSubKeyInfolist);
  if (key.empty() || !list.isArray()) return std::nullopt;
  return list;
}

std::optional<std::vector<std::string>> ConfigParser::GetStringInfolist(std::string_view key) const {
  const auto list = GetCommonInfolist(key);
  if (!list) return std::nullopt;
  std::vector<std::string> texts;
  for (const Json::Value& element : *list) {
    if (element.isString()) texts.push_back(element.asString());
  }
  return texts;
}

std::optional<std::vector<AndroidDeviceConfigInfo>> ConfigParser::GetAndroidDeviceInfolist(std::string_view key) const {
  const auto list = GetCommonInfolist(key);
  if (!list) return std::nullopt;
  std::vector<AndroidDeviceConfigInfo> devices;
  for (const Json::Value& element : *list) {
    const auto manufacture = JsonGet<std::string>(element, "manufacture");
    if (!manufacture) continue;
    devices.push_back({*manufacture, JsonGet<std::string>(element, "model"),
                       JsonInteger<int>(element, kAndroidSubKeyMinSupportApi),
                       JsonInteger<int>(element, "exposure_compensation"), JsonGet<bool>(element, "baseline_only")});
  }
  return devices;
}

std::optional<AudioAdaptiveAecConfig> ConfigParser::GetWindowsAdaptiveAecConfig() const {
  return ReadAecConfig(JsonMember(document_, kWindowsAudioAdaptiveAecCfg),
                       {.down_interval = 4000, .echo_state_detect_sensitivity = 62});
}

std::optional<AudioAdaptiveAecConfig> ConfigParser::GetAndroidAdaptiveAecConfig() const {
  return ReadAecConfig(JsonMember(document_, kAndroidAudioAdaptiveAecCfg), {});
}

std::optional<AudioAdaptiveAecConfig> ConfigParser::GetIOSAdaptiveAecConfig() const {
  return ReadAecConfig(JsonMember(document_, kIosAudioAdaptiveAecCfg), {});
}

}  // namespace mistra::cdnconfig
