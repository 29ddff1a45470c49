#pragma once

#include <filesystem>
#include <map>

#include "platform/base/json.h"

// The deployment settings; docs/settings.md lists the keys. Any thread. The file is read again whenever it, or the
// choice of it, has changed. A key that is absent gives the fallback; so does a value of the wrong kind, after a
// message on standard error that names the file and the key.
namespace platform::system {

std::string SettingString(std::string_view key, std::string_view fallback = {});
int64_t SettingInt(std::string_view key, int64_t fallback = 0);
uint16_t SettingPort(std::string_view key, uint16_t fallback);
bool SettingBool(std::string_view key, bool fallback = false);
std::vector<std::string> SettingStrings(std::string_view key, std::vector<std::string> fallback = {});
// Null when absent.
Json::Value SettingJson(std::string_view key);

// How sites are reached and trusted, by every HTTP stack.
struct NetworkSettings {
  std::string proxy_host;  // Of an HTTP proxy; empty for none.
  uint16_t proxy_port = 0;
  std::map<std::string, std::string> hosts;  // Lower-case name to address; asked before the system's resolver.
  std::filesystem::path ca_file;             // Trusted in place of the system's authorities; empty for those.
};
NetworkSettings GetNetworkSettings();

// $CLASSROOM_SETTINGS, else the user's file if there is one, else the bundle's.
std::filesystem::path SettingsFile();

// Reads the file now and says what is wrong with it: that it is missing or malformed, or which network key is.
Status ReloadSettings();

// Gives a key another value in this process for as long as it exists.
class ScopedSetting {
 public:
  ScopedSetting(std::string key, Json::Value value);
  ScopedSetting(const ScopedSetting&) = delete;
  ScopedSetting& operator=(const ScopedSetting&) = delete;
  ~ScopedSetting();

 private:
  std::string key_;
  std::optional<Json::Value> previous_;
};

}  // namespace platform::system
