/*
 * Filters log lines through a report controller and sends each as a report event. Until an account
 * is set, accepted lines go to the controller's cache; SetAccountInfo sends them under the new
 * account. One mutex covers the account and the controller, while the level and switches are
 * atomics that can be read without it. Log doesn't consult those itself: the caller must check
 * them first.
 */
#include "rtc/mistra_base/log/online_logger.h"

#include <atomic>
#include <mutex>

#include "rtc/mistra_base/data_report/event_4tallyxer.h"
#include "rtc/mistra_base/data_report/report_controller.h"
#include "rtc/mistra_base/log/log.h"
#include "rtc/mistra_base/system/system_info.h"
#include "rtc/mistra_base/util/time_format.h"

namespace mistra {
namespace {

constexpr int kCommand = 40003;
constexpr int kModuleId = 1004;
constexpr int kDataType = 1;

void SendLine(const PreCachedLogItem& line, const OnlineLogger::AccountInfo& account) {
  Event4Tallyxer report(kCommand, kModuleId, account.user_id, /*report_device_info=*/false, kDataType);
  report.SetEventStringValue("u32_error_code", Format("{}", line.level));
  report.SetEventStringValue("str_error_msg", line.message);
  report.SetEventStringValue("str_msg_more", line.detail);
  report.SetEventStringValue("str_roomid", account.room_id);
  // Whole seconds: 1700000000123 ms is sent as 1700000000. The formatted time next to it comes
  // from the same milliseconds.
  report.SetEventIntValue("uint64_data_time", line.time_ms / 1000);
  report.SetEventStringValue("datatime", GetFormattedTime(line.time_ms));
  report.SetEventStringValue("str_userid", account.user_id);
  report.SetEventStringValue("u32_sdkappid", std::to_string(account.sdk_app_id));
  report.SetEventIntValue("u32_subcode", 0);
  report.SetEventStringValue("dev_id", SystemInfo::GetDeviceUuid());
  report.SendReport();
}

class OnlineLoggerImpl final : public OnlineLogger {
 public:
  void SetLevel(LogMessageLevel level) override { level_ = level; }
  LogMessageLevel GetLevel() const override { return level_; }
  void SetEnabled(bool enabled) override { enabled_ = enabled; }
  bool GetEnabled() const override { return enabled_; }
  void SetModuleApiLogEnabled(bool enabled) override { module_api_log_enabled_ = enabled; }
  bool IsModuleApiLogEnabled() const override { return module_api_log_enabled_; }

  void SetAccountInfo(const AccountInfo& account) override {
    // Held until the cache is sent and cleared, so a line logged meanwhile on another thread can't
    // overtake the waiting ones or be cleared unsent.
    std::lock_guard lock(mutex_);
    account_ = account;
    for (const PreCachedLogItem& line : report_controller_.GetPreCache()) SendLine(line, account);
    report_controller_.ClearPreCache();
  }

  AccountInfo GetAccountInfo() const override {
    std::lock_guard lock(mutex_);
    // Without an account this gives application 0 and empty names rather than an error.
    return account_.value_or(AccountInfo{});
  }

  void Reset() override {
    std::lock_guard lock(mutex_);
    report_controller_.Reset();
    account_.reset();
  }

  void Log(LogMessageLevel level, const std::string& message, const std::string& detail) override {
    if (message.empty()) return;
    // The time is taken before the lock and stays with the line, so a line that waits for an
    // account still reports when it was logged.
    PreCachedLogItem line{level, message, detail, task::WallNowMs()};
    std::lock_guard lock(mutex_);
    // Asked before the account is looked at, so cached lines have passed this check too and
    // SetAccountInfo needn't repeat it.
    if (!report_controller_.ShouldReport(message)) return;
    if (account_) return SendLine(line, *account_);
    report_controller_.UpdatePreCache(std::move(line));
  }

  // The mask keeps sixteen bits and clears the lowest three: an object at 0x55d0c1a4b2e8 gives
  // "@b2e8 ". The trailing space parts the tag from the message.
  std::string ToString() const override { return Format("@{:x} ", reinterpret_cast<uintptr_t>(this) & 0xfff8); }

 private:
  std::atomic<LogMessageLevel> level_ = LogMessageLevel::kApi;
  std::atomic<bool> enabled_ = true;
  std::atomic<bool> module_api_log_enabled_ = true;
  mutable std::mutex mutex_;
  std::optional<AccountInfo> account_;
  ReportController report_controller_;
};

}  // namespace

std::shared_ptr<OnlineLogger> OnlineLogger::CreateOnlineLogger(ProductType) {
  return std::make_shared<OnlineLoggerImpl>();
}

}  // namespace mistra
