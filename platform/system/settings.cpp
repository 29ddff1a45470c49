/*
 * Serves settings from a JSON file, with overrides in front of it. The typed getters go through
 * SettingJson to the one Settings object, which rereads the file when its stamp has changed; a
 * value of the wrong type is reported on stderr and replaced by the fallback. GetNetworkSettings
 * and ReloadSettings share their readers, but the first prints a fault and the second returns it.
 * One mutex guards the cache, the overrides and the printed messages. SettingsFile also runs under
 * it and so must not read a setting itself.
 */
#include "platform/system/settings.h"

#include <sys/stat.h>

#include <cstdio>
#include <mutex>
#include <set>
#include <tuple>
#include <utility>

#include "platform/base/file.h"
#include "platform/base/text.h"
#include "platform/system/folders.h"

namespace platform::system {
namespace {

constexpr char kFileName[] = "deployment.json";

// Differs whenever the file may have other contents.
using FileStamp = std::tuple<std::filesystem::path, ino_t, off_t, time_t, long>;

FileStamp StampOf(const std::filesystem::path& file) {
  struct stat status {};
  stat(file.c_str(), &status);
  return {file, status.st_ino, status.st_size, status.st_mtim.tv_sec, status.st_mtim.tv_nsec};
}

std::string Complaint(std::string_view key, std::string_view expected) {
  return SettingsFile().string() + ": \"" + std::string(key) + "\" must be " + std::string(expected);
}

class Settings {
 public:
  // Never destroyed: threads may outlive main().
  static Settings& Instance() {
    static Settings& settings = *new Settings;
    return settings;
  }

  Json::Value Get(std::string_view key) {
    std::lock_guard lock(mutex_);
    // An override wins even when it holds null, which makes the setting look unset to Setting.
    if (const auto found = overrides_.find(key); found != overrides_.end()) return found->second;
    const std::filesystem::path file = SettingsFile();
    // The initial stamp holds an empty path, which SettingsFile does not return, so the first
    // lookup in the file reads it.
    if (StampOf(file) != stamp_) {
      // Libraries work without a file; a program that needs one asks ReloadSettings.
      std::error_code error;
      if (const Status read = Read(file); !read && std::filesystem::exists(file, error)) Print(read.error());
    }
    return JsonMember(values_, key);
  }

  Status Reload() {
    std::lock_guard lock(mutex_);
    return Read(SettingsFile());
  }

  // Returns the value it displaces, or nothing if there was none. Without a value it just removes
  // the override, which is how the outermost ScopedSetting puts things back.
  std::optional<Json::Value> Override(const std::string& key, std::optional<Json::Value> value) {
    std::lock_guard lock(mutex_);
    auto previous = overrides_.extract(key);
    if (value) overrides_.emplace(key, std::move(*value));
    return previous ? std::optional(std::move(previous.mapped())) : std::nullopt;
  }

  void Complain(const std::string& message) {
    std::lock_guard lock(mutex_);
    Print(message);
  }

 private:
  // The caller holds the mutex, as for Print; it is not recursive.
  Status Read(const std::filesystem::path& file) {
    // The stamp is taken before the text is read: a change in between leaves an old stamp and
    // causes another read, where the other order would miss it. It is kept after a failure too, so
    // a broken file is not parsed again by Get until it changes.
    stamp_ = StampOf(file);
    values_ = Json::Value();
    const auto text = ReadFile(file);
    if (!text) return text.failure();
    auto values = ParseJsonObject(*text);
    if (!values) return Failure{file.string() + ": " + values.error()};
    values_ = std::move(*values);
    return {};
  }

  void Print(const std::string& message) {
    // Settings are looked up repeatedly, so a message is printed the first time only.
    if (printed_.insert(message).second) std::fprintf(stderr, "%s\n", message.c_str());
  }

  std::mutex mutex_;
  FileStamp stamp_;
  Json::Value values_;
  std::map<std::string, Json::Value, std::less<>> overrides_;
  std::set<std::string> printed_;
};

template <typename T>
T Setting(std::string_view key, T fallback, std::string_view expected) {
  const Json::Value value = SettingJson(key);
  if (value.isNull()) return fallback;
  if (auto typed = JsonAs<T>(value)) return std::move(*typed);
  Settings::Instance().Complain(Complaint(key, expected));
  return fallback;
}

Status ReadProxy(NetworkSettings& settings) {
  const Json::Value value = SettingJson("proxy");
  if (value.isNull() || value == "") return {};
  const std::string proxy = JsonAs<std::string>(value).value_or("");
  const size_t colon = proxy.rfind(':');
  const auto port = ParseNumber<uint16_t>(std::string_view(proxy).substr(colon + 1));
  // Without a colon the line above has tried the whole text as a port, since npos + 1 is 0; it is
  // refused here. From here on colon is at least 1, which makes colon - 1 valid.
  if (colon == proxy.npos || colon == 0 || port.value_or(0) == 0) return Failure{Complaint("proxy", "\"host:port\"")};
  const bool bracketed = proxy.front() == '[' && proxy[colon - 1] == ']';
  // In [::1]:3128 the colon is at 5, so the host is the 3 characters from 1, which are ::1.
  settings.proxy_host = bracketed ? proxy.substr(1, colon - 2) : proxy.substr(0, colon);
  settings.proxy_port = *port;
  return {};
}

Status ReadHosts(NetworkSettings& settings) {
  const Json::Value hosts = SettingJson("hosts");
  const Failure malformed{Complaint("hosts", "an object that maps names to addresses")};
  if (!hosts.isNull() && !hosts.isObject()) return malformed;
  for (const std::string& name : hosts.getMemberNames()) {
    if (!hosts[name].isString()) return malformed;
    // Names that differ just in case share one entry, and the last one read stays.
    settings.hosts[ToLower(name)] = hosts[name].asString();
  }
  return {};
}

// A relative path is taken from the folder of the settings file.
Status ReadCaFile(NetworkSettings& settings) {
  const Json::Value value = SettingJson("ca_file");
  if (value.isNull() || value == "") return {};
  // An absolute path replaces the folder on its left, so it is taken as it stands.
  if (value.isString()) settings.ca_file = SettingsFile().parent_path() / value.asString();
  std::error_code error;
  if (!std::filesystem::is_regular_file(settings.ca_file, error)) return Failure{Complaint("ca_file", "a file's path")};
  return {};
}

// Reads every key, and returns the first fault.
Status ReadNetworkSettings(NetworkSettings& settings) {
  // The braced list runs the three readers in order before the loop looks at a status, so a bad
  // proxy does not keep hosts and ca_file from being read.
  for (const Status& status : {ReadProxy(settings), ReadHosts(settings), ReadCaFile(settings)}) {
    if (!status) return status;
  }
  return {};
}

}  // namespace

Json::Value SettingJson(std::string_view key) { return Settings::Instance().Get(key); }

std::string SettingString(std::string_view key, std::string_view fallback) {
  return Setting(key, std::string(fallback), "a text");
}

int64_t SettingInt(std::string_view key, int64_t fallback) { return Setting(key, fallback, "an integer"); }

uint16_t SettingPort(std::string_view key, uint16_t fallback) {
  const int64_t port = SettingInt(key, fallback);
  // 70000 is a valid integer but no port, so it is reported and the fallback used.
  if (std::in_range<uint16_t>(port)) return static_cast<uint16_t>(port);
  Settings::Instance().Complain(Complaint(key, "a port number"));
  return fallback;
}

bool SettingBool(std::string_view key, bool fallback) { return Setting(key, fallback, "true or false"); }

std::vector<std::string> SettingStrings(std::string_view key, std::vector<std::string> fallback) {
  return Setting(key, std::move(fallback), "a list of texts");
}

NetworkSettings GetNetworkSettings() {
  NetworkSettings settings;
  if (const Status read = ReadNetworkSettings(settings); !read) Settings::Instance().Complain(read.error());
  return settings;
}

std::filesystem::path SettingsFile() {
  // A file chosen through the variable is not checked for existence, so a wrong path shows as an
  // error of ReloadSettings instead of another file being read silently.
  if (const char* chosen = std::getenv("CLASSROOM_SETTINGS"); chosen && *chosen) return chosen;
  std::error_code error;
  if (auto own = ProductConfigFolder() / kFileName; std::filesystem::exists(own, error)) return own;
  return BundleFolder() / "Resources" / kFileName;
}

// Reads the file whatever its stamp, and a missing one is an error here. The network settings are
// read just to find faults in them.
Status ReloadSettings() {
  if (Status read = Settings::Instance().Reload(); !read) return read;
  NetworkSettings unused;
  return ReadNetworkSettings(unused);
}

// key_ has to be declared before previous_, whose initialiser reads it after key was moved from.
ScopedSetting::ScopedSetting(std::string key, Json::Value value)
    : key_(std::move(key)), previous_(Settings::Instance().Override(key_, std::move(value))) {}

// Nested scopes on one key must end in reverse order: with 1 outside and 2 inside, the inner end
// restores 1 and the outer one removes the override.
ScopedSetting::~ScopedSetting() { Settings::Instance().Override(key_, std::move(previous_)); }

}  // namespace platform::system
