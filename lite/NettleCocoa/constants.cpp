/*
 * Builds the SDK's endpoint addresses and strategy keys from deployment settings, each with a
 * built-in fallback, and writes its log lines. One atomic switch steers both log calls in opposite
 * ways: on, it lets NettleLog print Debug and Info lines, while it can silence levelLog's echo to
 * standard error. Whatever is printed is also recorded in BghConsoleLog.
 */
#include "lite/NettleCocoa/constants.h"

#include <atomic>
#include <cstdio>
#include <vector>

#include "lite/NettleCocoa/Modules/Logger/console_log.h"
#include "lite/NettleCocoa/Modules/Logger/logger.h"
#include "platform/system/settings.h"

namespace nettle {
namespace {

std::atomic<bool> gBghSDKDebugLogEnable = false;

std::string Endpoint(const char* scheme, std::string_view host_key, const char* fallback, const char* path) {
  return std::string(scheme) + "://" + platform::system::SettingString(host_key, fallback) + path;
}

}  // namespace

std::string QorraTLSRequestUrl() {
  return Endpoint("https", "crash_report_host", "qorra.quillon.test", "/analytics/qorrasync");
}
std::string QorraHttpRequestUrl() { return QorraTLSRequestUrl(); }
std::string NettleTLSRequestUrl() { return Endpoint("https", "crash_sync_host", "nettle.quillon.test", "/qorra/sync"); }
std::string StrategyKey() { return platform::system::SettingString("crash_strategy_key", "Vq7#mZ2k"); }
std::string StrategyEncKey() { return platform::system::SettingString("crash_enc_key", "Pw4!sQ9e"); }

void BghConstants::enableDebugLog(bool on) { gBghSDKDebugLogEnable = on; }
bool BghConstants::isDebugLogEnabled() { return gBghSDKDebugLogEnable; }

void BghConstants::levelLog(int /*level*/, const std::string& text) {
  if (!isDebugLogEnabled() || BghLogger::logLevel() == 0) {
    const std::string line = "[Nettle] " + text;
    std::fprintf(stderr, "%s\n", line.c_str());
    BghConsoleLog::Record(line);
  }
  BghLogger::log(text, BghLogger::kUrgent, "", "", 0, "");
}

void NettleLog(LogLevel level, const char* format, ...) {
  if ((level == LogLevel::kDebug || level == LogLevel::kInfo) && !BghConstants::isDebugLogEnabled()) return;
  // Indexed by the LogLevel value, so the order must follow the enum: kWarning is 2 and picks the
  // third prefix.
  static constexpr const char* kPrefix[] = {"[Nettle][Debug] ", "[Nettle][Info] ", "[Nettle][Warning] ",
                                            "[Nettle][Error] ", "[Nettle] "};
  va_list arguments;
  va_start(arguments, format);
  // The measuring pass uses up the list it is given, so it works on a copy and the writing pass
  // keeps the original.
  va_list copy;
  va_copy(copy, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string line = kPrefix[static_cast<int>(level)];
  // A formatting error gives a negative length; then only the prefix is printed.
  if (length > 0) {
    const size_t prefix = line.size();
    // The extra char holds the terminator that vsnprintf writes, and pop_back drops it: a text of
    // 5 needs room for 6.
    line.resize(prefix + static_cast<size_t>(length) + 1);
    std::vsnprintf(line.data() + prefix, static_cast<size_t>(length) + 1, format, arguments);
    line.pop_back();
  }
  va_end(arguments);
  std::fprintf(stderr, "%s\n", line.c_str());
  BghConsoleLog::Record(line);
}

}  // namespace nettle
