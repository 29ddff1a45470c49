#include "rtc/mistra_base/config/environment_config.h"

#include <algorithm>

#include "platform/base/json.h"
#include "rtc/mistra_base/config/endpoints.h"
#include "rtc/mistra_base/log/log.h"

namespace mistra {
namespace {

constexpr const char* kEnvNames[] = {"default", "Development", "Experience", "PSTN", "default_old", "GDPR"};
constexpr uint32_t kEveryApplication = 0;

}  // namespace

EnvironmentConfig* EnvironmentConfig::GetInstance() {
  static auto* const config = new EnvironmentConfig;
  return config;
}

EnvironmentConfig::EnvType EnvironmentConfig::StringToEnv(std::string_view name) {
  return static_cast<EnvType>(std::find(std::begin(kEnvNames), std::end(kEnvNames), name) - kEnvNames);
}

const char* EnvironmentConfig::EnvToString(EnvType type) {
  const auto index = static_cast<size_t>(type);
  return index < std::size(kEnvNames) ? kEnvNames[index] : "Custom";
}

int EnvironmentConfig::SetEnvByAPI(uint32_t sdk_app_id, const char* env_config) {
  if (!env_config) {
    MISTRA_LOG(kWarning, "SetEnvByAPI failed: env_config is null");
    return -1;
  }
  MISTRA_LOG(kInfo, "API set env, sdkappid:{}, env config:{}", sdk_app_id, env_config);
  const EnvType type = StringToEnv(env_config);
  std::unique_lock lock(lock_);
  if (type != EnvType::kCustom) {
    SetEnv(type);
  } else if (!ParseEnvConfig(env_config)) {
    lock.unlock();
    MISTRA_LOG(kWarning, "SetEnvByAPI failed, env_config is invalid: {}", env_config);
    return -1;
  }
  env_set_by_api_[sdk_app_id] = type;
  return 0;
}

void EnvironmentConfig::SetEnvBySDK(uint32_t sdk_app_id, EnvType type) {
  std::lock_guard lock(lock_);
  auto chosen = env_set_by_api_.find(sdk_app_id);
  if (chosen == env_set_by_api_.end()) chosen = env_set_by_api_.find(kEveryApplication);
  SetEnv(chosen == env_set_by_api_.end() ? type : chosen->second);
}

bool EnvironmentConfig::EnvHasBeenSetByAPI() const {
  std::lock_guard lock(lock_);
  return !env_set_by_api_.empty();
}

EnvironmentConfig::EnvType EnvironmentConfig::GetEnv() const {
  std::lock_guard lock(lock_);
  return env_type_;
}

EnvironmentConfig::Endpoints EnvironmentConfig::GetEndpoints() const {
  std::lock_guard lock(lock_);
  return custom_endpoints_ ? *custom_endpoints_ : DeployedEndpoints(env_type_);
}

void EnvironmentConfig::SetEnv(EnvType type) {
  if (std::exchange(env_type_, type) != type) custom_endpoints_.reset();
}

// What the text does not name stays as it was.
bool EnvironmentConfig::ParseEnvConfig(std::string_view text) {
  const auto document = platform::ParseJsonObject(text);
  if (!document) return false;
  if (!custom_endpoints_) custom_endpoints_ = DeployedEndpoints(env_type_);
  ApplyEndpoints(*document, *custom_endpoints_);
  env_type_ = EnvType::kCustom;
  return true;
}

}  // namespace mistra
