#pragma once

#include <functional>
#include <mutex>
#include <optional>

#include "platform/task/timer.h"
#include "rtc/mistra_base/aliases.h"

namespace mistra {

// Collapses a burst of settings: one interval after the first, the callback gets the latest. Any thread may set a
// value; the callback runs on the runner, where the limiter is also stopped and destroyed.
template <class T>
class FrequencyLimiter {
 public:
  // Without a runner, it is the caller's.
  FrequencyLimiter(int64_t interval_ms, std::function<void(T)> callback, task::RunnerPtr runner = nullptr)
      : interval_(interval_ms), callback_(std::move(callback)), timer_(runner ? runner : task::CurrentRunner()) {}

  void SetValue(T value) {
    std::lock_guard lock(mutex_);
    if (!pending_) timer_.Start(interval_, [this] { NotifyClient(); });
    pending_ = std::move(value);
  }

  // Drops the pending value.
  void Stop() {
    std::lock_guard lock(mutex_);
    timer_.Stop();
    pending_.reset();
  }

 private:
  void NotifyClient() {
    std::unique_lock lock(mutex_);
    std::optional<T> value = std::exchange(pending_, std::nullopt);
    lock.unlock();
    if (value && callback_) callback_(std::move(*value));
  }

  const std::chrono::milliseconds interval_;
  const std::function<void(T)> callback_;
  std::mutex mutex_;
  std::optional<T> pending_;
  task::Timer timer_;
};

}  // namespace mistra
