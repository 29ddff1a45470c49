#pragma once

#include <json/value.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mistra::cdnconfig {

struct AndroidDeviceConfigInfo {
  std::string manufacture;
  std::optional<std::string> model;
  std::optional<uint32_t> min_support_api;
  std::optional<int32_t> exposure_compensation;
  std::optional<bool> baseline_only;
};

// The defaults are those for Android and iOS.
struct AudioAdaptiveAecConfig {
  int32_t max_cnt = 100;
  int32_t aec_min_level = 0;
  int32_t down_interval = 5000;
  int32_t up_detect_window = 80;
  int32_t vad_detect_sensitivity = 2;
  int32_t echo_state_detect_sensitivity = 60;
};

// Answers typed queries on the configuration document. What is absent or of another kind gives nothing.
class ConfigParser {
 public:
  static constexpr char kCommonSubKeyInfolist[] = "infolist";
  static constexpr char kCommonSubKeyEnable[] = "enable";
  static constexpr char kCommonSubKeyType[] = "type";
  static constexpr char kAndroidSubKeyMinSupportApi[] = "min_support_api";

  // Replaces the document; after a failure there is none.
  bool Parser(std::string_view text);

  // An empty sub-key asks for the value directly under the key.
  std::optional<uint32_t> GetUint32(std::string_view key, std::string_view sub_key) const;
  std::optional<bool> GetBool(std::string_view key, std::string_view sub_key) const;

  // The last two skip the elements that do not fit.
  std::optional<Json::Value> GetCommonInfolist(std::string_view key) const;
  std::optional<std::vector<std::string>> GetStringInfolist(std::string_view key) const;
  std::optional<std::vector<AndroidDeviceConfigInfo>> GetAndroidDeviceInfolist(std::string_view key) const;

  std::optional<AudioAdaptiveAecConfig> GetWindowsAdaptiveAecConfig() const;
  std::optional<AudioAdaptiveAecConfig> GetAndroidAdaptiveAecConfig() const;
  std::optional<AudioAdaptiveAecConfig> GetIOSAdaptiveAecConfig() const;

 private:
  Json::Value document_;
};

}  // namespace mistra::cdnconfig
