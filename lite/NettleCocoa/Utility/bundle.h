#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "platform/base/json.h"

namespace nettle {

// Facts about the host application: its information dictionary (Resources/Info.json of the bundle, when there is
// one), its process name and its executable image.
class BghBundle {
 public:
  static BghBundle& currentBundle();

  Json::Value objectValueFromInfoPlist(const std::string& key) const;
  std::string bundleIdentifier() const;
  std::string bundleVer() const;    // CFBundleShortVersionString
  std::string bundleBuild() const;  // CFBundleVersion
  std::string bundleName() const;
  std::string bundleExecutable() const;
  std::string processName() const;
  std::string applicatiionName() const;  // CFBundleDisplayName, or empty
  std::string ciUUID() const;

  std::string fullBundleVersion() const;
  std::string customizedVersion() const;
  void setCustomizedVersion(const std::string& version);
  std::string customizedChannel() const;
  void setCustomizedChannel(const std::string& channel);

  // Whether the version differs from the one the previous run recorded under its own key. Asked once per process:
  // every later call gives the same answer.
  bool isVersionChanged();

  // UUID of the executable in 32 upper-case digits, its base address, its architecture.
  std::string executableUUID, executableBaseAddress, executableArch;

 private:
  BghBundle();
  std::string InfoText(const char* key) const;

  mutable std::mutex mutex_;
  Json::Value info_;
  std::string customized_version_, customized_channel_;
  std::optional<bool> version_changed_;
};

}  // namespace nettle
