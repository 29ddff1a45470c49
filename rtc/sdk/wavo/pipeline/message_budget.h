#pragma once

#include <mutex>

#include "rtc/mistra_base/util/throtter.h"

namespace mistra::wavo {

// How much the application may send in the second that begins with a first message. Any thread.
class MessageBudget {
 public:
  // Only what was sent before counts, so the last message of a second may be of any size.
  bool Charge(uint64_t bytes) {
    std::lock_guard lock(mutex_);
    if (window_.ShouldGo()) messages_ = bytes_ = 0;
    if (messages_ >= kMaxMessages || bytes_ >= kMaxBytes) return false;
    ++messages_;
    bytes_ += bytes;
    return true;
  }

 private:
  static constexpr uint64_t kMaxMessages = 40;
  static constexpr uint64_t kMaxBytes = 8192;

  std::mutex mutex_;
  Throtter window_{1000};
  uint64_t messages_ = 0;
  uint64_t bytes_ = 0;
};

}  // namespace mistra::wavo
