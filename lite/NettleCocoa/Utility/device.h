#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>

namespace nettle {

// Facts about the machine and the process, from /proc, /sys, uname and statvfs.
class BghDevice {
 public:
  static BghDevice& currentDevice();

  // Made once per user and kept in the store; a host-given identifier in the store's cache wins.
  std::string deviceIdentifier();
  std::string dovel();
  void setDovel(const std::string& dovel);
  static std::string idfv() { return {}; }
  // Identifiers that other programs of the maker keep in the user's secret store; nothing on failure.
  static std::optional<std::string> deviceIDFromKeychain();
  static std::optional<std::string> dovelFromKeychain();

  std::string hardwareModel();
  std::string systemVersionCode();
  std::string fullSystemVersion();
  static std::string systemVersion();
  std::string cpuArch();
  static std::string freeDiskSpace();
  static std::string totalDiskSpace();
  static std::string freeMemeory();
  static std::string totalMemeory();
  static std::string countryCode();
  // The process's memory facts, several lines; nothing when /proc cannot be read.
  static std::optional<std::string> getProcessMemoryInfo();
  // Whole seconds since 1970; nothing when it cannot be read.
  static std::optional<int64_t> systemBootTime();

  bool isDevelopmentDevice() const { return development_; }
  void setDevelopmentDevice(bool on) { development_ = on; }

  // For tests: forget what has been read, as at a new start.
  void resetForTesting();

 private:
  std::mutex mutex_;
  std::string device_identifier_;
  std::optional<std::string> dovel_;
  std::atomic<bool> development_ = false;
};

}  // namespace nettle
