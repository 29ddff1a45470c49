#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/bytes.h"

namespace nettle {

// Small facts and conversions that the records need.
class BghHelper {
 public:
  static std::string generateUUID();  // Upper case, 36 characters.
  // Milliseconds since 1970.
  static int64_t currentTimeStamp();
  // Plus the server's clock difference, when one is stored.
  static int64_t fixedTimestamp(int64_t milliseconds);
  // "2024-01-02 03:04:05.678 +0800".
  static std::string getFullTimeMsStr();
  static std::string getFullTimeStrBy(int64_t seconds);
  // "yyyy-MM-dd HH:mm:ss.SSS" in local time (or "MM-dd HH:mm:ss.SSS" without the year).
  static std::string formatLocalTime(std::chrono::system_clock::time_point when, bool withYear);
  // The zone offset in the form of getFullTimeMsStr, from minutes west of UTC.
  static std::string zoneOffsetText(int minutesWest);
  static bool isEmptyString(const std::string& text) { return text.empty(); }
  // The lines of a stack as one text, joined by "\n".
  static std::string joinLines(const std::vector<std::string>& lines);
  // No store provisioning on this platform: always true.
  static bool isTheAppStoreEnvironment() { return true; }
  static std::string getBuildType() { return "unknown"; }
  // "[key,value] " for each entry of the components in the user defaults.
  static std::string componentInfos();
  static std::string SHA1(const std::string& text);
  static std::string fileSHA1(const std::string& path);
  // AES-CBC with a zero vector and PKCS#7 padding; the key is 16, 24 or 32 bytes. Nothing on any failure.
  static std::optional<platform::Bytes> aes256EncryptWithKey(platform::ByteView key, platform::ByteView data);
  static std::optional<platform::Bytes> aes256DecryptWithkey(platform::ByteView key, platform::ByteView data);
  static int64_t getProcessId();
  static int64_t getParentProcessId();
  static std::string getParentProcessName();
};

}  // namespace nettle
