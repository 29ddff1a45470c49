#pragma once

#include <deque>
#include <unordered_map>

#include "platform/task/clock.h"
#include "rtc/mistra_base/aliases.h"
#include "rtc/mistra_base/log/online_logger.h"

namespace mistra {

struct PreCachedLogItem {
  LogMessageLevel level;
  std::string message;
  std::string detail;
  int64_t time_ms;  // Since 1970.
};

// The online logger's gate against floods, and its lines that wait for the account. One thread at a time.
class ReportController {
 public:
  // Lets one text through at most once per 100 ms.
  bool ShouldReport(const std::string& text);
  // Forgets the texts seen; the waiting lines stay.
  void Reset() { frequencies_.clear(); }

  // Keeps the newest 300.
  void UpdatePreCache(PreCachedLogItem item);
  const std::deque<PreCachedLogItem>& GetPreCache() const { return pre_cache_; }
  void ClearPreCache() { pre_cache_.clear(); }

 private:
  struct ItemFreqRecorder {
    uint32_t count = 0;
    task::TimePoint last_report;
  };

  void ForgetRarestTexts();

  std::deque<PreCachedLogItem> pre_cache_;
  std::unordered_map<std::string, ItemFreqRecorder> frequencies_;
};

}  // namespace mistra
