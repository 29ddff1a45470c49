#include "lite/NettleCocoa/Utility/helper.h"

#include <openssl/evp.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <fstream>

#include "lite/NettleCocoa/Persistence/data_manager.h"
#include "lite/NettleCocoa/Utility/user_defaults.h"
#include "lite/NettleCocoa/constants.h"
#include "platform/base/digest.h"
#include "platform/base/encoding.h"
#include "platform/base/file.h"
#include "platform/base/random.h"

namespace nettle {
namespace {

std::string Hex(std::span<const uint8_t> bytes) {
  std::string text;
  char pair[3];
  for (const uint8_t byte : bytes) {
    std::snprintf(pair, sizeof pair, "%02x", byte);
    text += pair;
  }
  return text;
}

std::optional<platform::Bytes> Aes(bool encrypt, platform::ByteView key, platform::ByteView data) {
  const EVP_CIPHER* cipher = key.size() == 16   ? EVP_aes_128_cbc()
                             : key.size() == 24 ? EVP_aes_192_cbc()
                             : key.size() == 32 ? EVP_aes_256_cbc()
                                                : nullptr;
  if (!cipher || data.empty()) return std::nullopt;
  const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                                EVP_CIPHER_CTX_free);
  const uint8_t zero_vector[16] = {};
  platform::Bytes out(data.size() + 16);
  int written = 0, last = 0;
  if (!context || EVP_CipherInit_ex(context.get(), cipher, nullptr, key.data(), zero_vector, encrypt) != 1 ||
      EVP_CipherUpdate(context.get(), out.data(), &written, data.data(), static_cast<int>(data.size())) != 1 ||
      EVP_CipherFinal_ex(context.get(), out.data() + written, &last) != 1) {
    return std::nullopt;
  }
  out.resize(static_cast<size_t>(written + last));
  return out;
}

}  // namespace

std::string BghHelper::joinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

std::string BghHelper::generateUUID() { return platform::RandomUuid(); }

int64_t BghHelper::currentTimeStamp() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

int64_t BghHelper::fixedTimestamp(int64_t milliseconds) {
  const StoreValue delta = BghDataManager::sharedManager().fetchValueForKey(BghPersistentTimeDelta);
  return milliseconds + delta.Integer().value_or(0);
}

std::string BghHelper::zoneOffsetText(int minutesWest) {
  const int offset = -(100 * (minutesWest / 60) + minutesWest % 60);
  char text[32];
  std::snprintf(text, sizeof text, "%+05d", offset);
  return text;
}

std::string BghHelper::formatLocalTime(std::chrono::system_clock::time_point when, bool withYear) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  localtime_r(&seconds, &local);
  const int millis =
      static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count() % 1000);
  char text[96];
  if (withYear) {
    std::snprintf(text, sizeof text, "%d-%02d-%02d %02d:%02d:%02d.%03d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, millis);
  } else {
    std::snprintf(text, sizeof text, "%.2d-%.2d %.2d:%.2d:%.2d.%.3d", local.tm_mon + 1, local.tm_mday, local.tm_hour,
                  local.tm_min, local.tm_sec, millis);
  }
  return text;
}

std::string BghHelper::getFullTimeMsStr() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  return formatLocalTime(now, true) + " " + zoneOffsetText(static_cast<int>(-local.tm_gmtoff / 60));
}

std::string BghHelper::getFullTimeStrBy(int64_t seconds) {
  const std::time_t when = static_cast<std::time_t>(seconds);
  std::tm local{};
  localtime_r(&when, &local);
  char text[96];
  std::snprintf(text, sizeof text, "%d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

std::string BghHelper::componentInfos() {
  const Json::Value components = UserDefaults().GetJson("NettleSDKInfos");
  if (!components.isObject() || components.empty()) return {};
  std::string text;
  for (const std::string& key : components.getMemberNames()) {
    text += "[" + key + "," + components[key].asString() + "] ";
  }
  return text;
}

std::string BghHelper::SHA1(const std::string& text) {
  if (text.empty()) return {};
  return Hex(platform::Sha1(text));
}

std::string BghHelper::fileSHA1(const std::string& path) {
  const auto contents = platform::ReadFile(path);
  return contents ? Hex(platform::Sha1(*contents)) : std::string();
}

std::optional<platform::Bytes> BghHelper::aes256EncryptWithKey(platform::ByteView key, platform::ByteView data) {
  return Aes(true, key, data);
}

std::optional<platform::Bytes> BghHelper::aes256DecryptWithkey(platform::ByteView key, platform::ByteView data) {
  return Aes(false, key, data);
}

int64_t BghHelper::getProcessId() { return getpid(); }
int64_t BghHelper::getParentProcessId() { return getppid(); }

std::string BghHelper::getParentProcessName() {
  std::ifstream comm("/proc/" + std::to_string(getppid()) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

}  // namespace nettle
