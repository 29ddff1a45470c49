#pragma once

#include <optional>
#include <string>
#include <vector>

#include "rtc/mistra_base/config/environment_config.h"

namespace mistra {

// The process-wide store of the live streaming tuning values that the configuration service delivers. It keeps the
// last delivered text in a file named after the text's MD5, falls back to a built-in default, and asks the service
// again when a getter finds the update period over. Any thread.
class LiveServerConfig {
 public:
  enum TopLevelKey : int32_t {
    kBasicUpdateFrequency = 0,  // Minutes to the next request; 2147483647 is never.
    kDataReportEnable = 1,
    kDataReportDnsWhitelist = 2,
    kVardaAudioJitterBufferNormalAccelerateFactor = 3,
    kVardaAudioJitterBufferFastAccelerateFactor = 4,
    kVardaAudioJitterBufferMinCacheTime = 5,
    kVardaAudioJitterBufferForceUpdateCacheTime = 6,
    kVardaAudioJitterBufferMaxCacheTime = 7,
    kVardaAudioJitterBufferBlockThreshold = 8,
    kSkarnAudioJitterBufferMinCacheTime = 9,
    kSkarnAudioJitterBufferMaxCacheTime = 10,
    kSkarnAudioJitterBufferBlockThreshold = 11,
  };

  struct UpdateParams {
    std::optional<std::string> live_appid;
    std::optional<std::string> userid;
    bool operator==(const UpdateParams&) const = default;
  };

  static void Initialize(EnvironmentConfig::EnvType env);
  static void Update(const UpdateParams& params);
  // Waits until the request is gone.
  static void Terminate();
  static void SetEnvName(const std::string& name);

  // Empty for a missing key, or one that another getter serves.
  static std::optional<uint32_t> GetUint32(TopLevelKey key);
  static std::optional<bool> GetBool(TopLevelKey key);
  static std::optional<double> GetDouble(TopLevelKey key);
  static std::vector<std::string> GetStringInfoList(TopLevelKey key);
};

}  // namespace mistra
