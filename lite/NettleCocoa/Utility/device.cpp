#include "lite/NettleCocoa/Utility/device.h"

#include <sys/utsname.h>

#include <cstdio>
#include <cstdlib>

#include "lite/NettleCocoa/Persistence/data_manager.h"
#include "lite/NettleCocoa/Utility/helper.h"
#include "lite/NettleCocoa/Utility/keychain_utils.h"
#include "lite/NettleCocoa/constants.h"
#include "platform/base/file.h"
#include "platform/base/text.h"
#include "platform/system/folders.h"
#include "platform/system/machine.h"

namespace nettle {
namespace {

// The value of "<key>:" in a /proc status text, as it stands.
std::string StatusValue(const std::string& text, std::string_view key) {
  for (std::string_view line : platform::Split(text, '\n')) {
    if (line.starts_with(key) && line.size() > key.size() && line[key.size()] == ':') {
      return std::string(platform::Trim(line.substr(key.size() + 1)));
    }
  }
  return {};
}

}  // namespace

BghDevice& BghDevice::currentDevice() {
  static BghDevice* device = new BghDevice;
  return *device;
}

std::string BghDevice::deviceIdentifier() {
  const std::lock_guard lock(mutex_);
  if (!device_identifier_.empty()) return device_identifier_;
  BghDataManager& store = BghDataManager::sharedManager();
  std::string identifier = store.fetchStringForKey(BghPersistentDeviceId);
  if (identifier.empty()) {
    identifier = platform::ToUpper(BghHelper::generateUUID());
    store.persistValue(BghPersistentDeviceId, identifier);
    store.saveValue(BghTemporaryValueIsFirstTimeInstallation, StoreValue(true));
  }
  device_identifier_ = identifier;
  NettleLog(LogLevel::kDebug, "_deviceIdentifier = %s", identifier.c_str());
  return identifier;
}

std::string BghDevice::dovel() {
  const std::lock_guard lock(mutex_);
  if (!dovel_) dovel_ = BghDataManager::sharedManager().fetchStringForKey(BghPersistentDovel);
  return *dovel_;
}

void BghDevice::setDovel(const std::string& dovel) {
  const std::lock_guard lock(mutex_);
  if (dovel_ == dovel) return;
  dovel_ = dovel;
  if (!dovel.empty()) BghDataManager::sharedManager().persistValue(BghPersistentDovel, dovel);
}

std::optional<std::string> BghDevice::deviceIDFromKeychain() {
  BghKeychainUtils::Error error;
  std::optional<std::string> identifier =
      BghKeychainUtils::getPasswordForUsername("qorra.openuuid", "qorra.service", &error);
  if (error) NettleLog(LogLevel::kDebug, "get device id from keychain error %s", error->description().c_str());
  return identifier;
}

std::optional<std::string> BghDevice::dovelFromKeychain() {
  BghKeychainUtils::Error error;
  std::optional<std::string> dovel =
      BghKeychainUtils::getPasswordForUsername("qorra.dovel", "quillon.mzoq.analytics", &error);
  if (error) {
    NettleLog(LogLevel::kDebug, "get dovel from keychain error %s", error->description().c_str());
  } else {
    NettleLog(LogLevel::kDebug, "get dovel from keychain %s", dovel ? dovel->c_str() : "(null)");
  }
  return dovel;
}

std::string BghDevice::hardwareModel() { return platform::system::MachineModel(); }

std::string BghDevice::systemVersionCode() {
  utsname name{};
  return uname(&name) == 0 ? name.version : "";
}

std::string BghDevice::systemVersion() {
  const platform::system::Version version = platform::system::KernelVersion();
  return std::to_string(version.major) + "." + std::to_string(version.minor) + "." + std::to_string(version.patch);
}

std::string BghDevice::fullSystemVersion() { return systemVersion() + " (" + systemVersionCode() + ")"; }

std::string BghDevice::cpuArch() { return platform::system::Architecture(); }

std::string BghDevice::freeDiskSpace() {
  const auto capacity = platform::system::DiskSpace(platform::system::DocumentsFolder());
  return std::to_string(capacity.available);
}

std::string BghDevice::totalDiskSpace() {
  return std::to_string(platform::system::DiskSpace(platform::system::HomeFolder()).total);
}

std::string BghDevice::freeMemeory() {
  const auto memory = platform::system::Memory();
  return memory.total ? std::to_string(memory.available) : std::string();
}

std::string BghDevice::totalMemeory() { return std::to_string(platform::system::Memory().total); }

std::string BghDevice::countryCode() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* locale = std::getenv(variable);
    if (!locale || !*locale) continue;
    const std::string_view text(locale);
    const size_t underscore = text.find('_');
    if (underscore == text.npos) return {};
    return std::string(text.substr(underscore + 1, 2));
  }
  return {};
}

std::optional<std::string> BghDevice::getProcessMemoryInfo() {
  const auto status = platform::ReadFile("/proc/self/status");
  const auto stat = platform::ReadFile("/proc/self/stat");
  if (!status || !stat) return std::nullopt;
  // After the command name in parentheses: minflt is field 10, majflt 12, utime 14, stime 15 (counted from 1).
  const size_t close = stat->rfind(')');
  if (close == std::string::npos) return std::nullopt;
  const std::vector<std::string_view> fields = platform::Split(std::string_view(*stat).substr(close + 2), ' ');
  if (fields.size() < 13) return std::nullopt;
  const long ticks = sysconf(_SC_CLK_TCK);
  const auto seconds = [&](std::string_view field) {
    return std::to_string(platform::ParseNumber<int64_t>(field).value_or(0) / (ticks > 0 ? ticks : 100));
  };
  char text[1024];
  std::snprintf(text, sizeof text,
                "\n                            timestamp : %.0f\n                footprint memory bytes : %s\n"
                "                 virtual memory bytes : %s\n                          page faults : %s\n"
                "                             page-ins : %s\n                 copy-on-write faults : %s\n"
                "                    user time in task : %s\n                  system time in task : %s\n",
                static_cast<double>(BghHelper::currentTimeStamp()) / 1000, StatusValue(*status, "VmRSS").c_str(),
                StatusValue(*status, "VmSize").c_str(), std::string(fields[7]).c_str(), std::string(fields[9]).c_str(),
                "0", seconds(fields[11]).c_str(), seconds(fields[12]).c_str());
  return std::string(text);
}

std::optional<int64_t> BghDevice::systemBootTime() {
  const auto stat = platform::ReadFile("/proc/stat");
  if (!stat) return std::nullopt;
  for (std::string_view line : platform::Split(*stat, '\n')) {
    if (line.starts_with("btime ")) return platform::ParseNumber<int64_t>(platform::Trim(line.substr(6)));
  }
  return std::nullopt;
}

void BghDevice::resetForTesting() {
  const std::lock_guard lock(mutex_);
  device_identifier_.clear();
  dovel_.reset();
}

}  // namespace nettle
