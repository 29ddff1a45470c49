#include "lite/NettleCocoa/Utility/bundle.h"

#include "lite/NettleCocoa/Modules/CrashHandler/binary_images.h"
#include "lite/NettleCocoa/Persistence/data_manager.h"
#include "lite/NettleCocoa/constants.h"
#include "platform/base/file.h"
#include "platform/base/text.h"
#include "platform/system/folders.h"
#include "platform/system/settings.h"

namespace nettle {
namespace {

// The version that the previous run saw, kept apart from the one that updateAppVersion records.
constexpr char kCheckedVersionKey[] = "com.quillon.nettle.checkedAppVersion";

}  // namespace

BghBundle& BghBundle::currentBundle() {
  static BghBundle* bundle = new BghBundle;
  return *bundle;
}

BghBundle::BghBundle() {
  const std::filesystem::path file = platform::system::BundleFolder() / "Resources" / "Info.json";
  if (const auto text = platform::ReadFile(file)) {
    if (auto parsed = platform::ParseJson(*text); parsed && parsed->isObject()) info_ = *parsed;
  }
  const LoadedImage executable = MainExecutableImage();
  executableUUID = platform::ToUpper(executable.uuid);
  executableBaseAddress = FormatAddress(executable.baseAddress);
  executableArch = executable.arch;
}

Json::Value BghBundle::objectValueFromInfoPlist(const std::string& key) const { return info_.get(key, Json::Value()); }

std::string BghBundle::InfoText(const char* key) const {
  const Json::Value value = objectValueFromInfoPlist(key);
  return value.isString() ? value.asString() : std::string();
}

std::string BghBundle::bundleIdentifier() const {
  const std::string identifier = InfoText("CFBundleIdentifier");
  return identifier.empty() ? platform::system::SettingString("app_package_name", "com.quillon.classroom") : identifier;
}
std::string BghBundle::bundleVer() const { return InfoText("CFBundleShortVersionString"); }
std::string BghBundle::bundleBuild() const { return InfoText("CFBundleVersion"); }
std::string BghBundle::bundleName() const {
  const std::string name = InfoText("CFBundleName");
  return name.empty() ? processName() : name;
}
std::string BghBundle::bundleExecutable() const { return platform::system::ExecutablePath().filename().string(); }
std::string BghBundle::processName() const { return program_invocation_short_name; }
std::string BghBundle::applicatiionName() const { return InfoText("CFBundleDisplayName"); }
std::string BghBundle::ciUUID() const { return InfoText("com.quillon.vexa.uuid"); }

std::string BghBundle::fullBundleVersion() const {
  const std::string customized = customizedVersion();
  if (!customized.empty()) return customized;
  const std::string version = bundleVer(), build = bundleBuild();
  if (build.empty()) return version;
  return version.empty() ? build : version + "." + build;
}

std::string BghBundle::customizedVersion() const {
  const std::lock_guard lock(mutex_);
  return customized_version_;
}
void BghBundle::setCustomizedVersion(const std::string& version) {
  const std::lock_guard lock(mutex_);
  customized_version_ = version;
}
std::string BghBundle::customizedChannel() const {
  const std::lock_guard lock(mutex_);
  return customized_channel_;
}
void BghBundle::setCustomizedChannel(const std::string& channel) {
  const std::lock_guard lock(mutex_);
  customized_channel_ = channel;
}

bool BghBundle::isVersionChanged() {
  {
    const std::lock_guard lock(mutex_);
    if (version_changed_) return *version_changed_;
  }
  const std::string current = fullBundleVersion();
  BghDataManager& store = BghDataManager::sharedManager();
  const bool changed = store.fetchStringForKey(kCheckedVersionKey) != current;
  if (changed) store.persistValue(kCheckedVersionKey, current);
  const std::lock_guard lock(mutex_);
  if (!version_changed_) version_changed_ = changed;
  return *version_changed_;
}

}  // namespace nettle
