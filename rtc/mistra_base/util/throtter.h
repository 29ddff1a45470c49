#pragma once

#include <optional>

#include "platform/task/clock.h"
#include "rtc/mistra_base/aliases.h"

namespace mistra {

// Lets a repeated action, such as a log line, through at most once per interval. One thread at a time.
class Throtter {
 public:
  explicit Throtter(int interval_ms) : interval_(std::chrono::milliseconds(interval_ms)) {}

  bool ShouldGo() {
    const task::TimePoint now = task::Now();
    if (last_pass_ && now - *last_pass_ <= interval_) return false;
    last_pass_ = now;
    return true;
  }
  void Reset() { last_pass_.reset(); }

 private:
  task::Duration interval_;
  std::optional<task::TimePoint> last_pass_;
};

}  // namespace mistra
