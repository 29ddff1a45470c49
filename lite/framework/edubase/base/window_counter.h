#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>

namespace BaseLib::Base {

// Counts calls by key in fixed windows of time, the first of which begins at construction. Any thread.
template <class Key>
class WindowCounter {
 public:
  using Clock = std::chrono::steady_clock;

  explicit WindowCounter(Clock::duration length) : length_(length) {}

  // The key's calls in the present window, this one included.
  int64_t Count(const Key& key, Clock::time_point now = Clock::now()) {
    const std::scoped_lock lock(mutex_);
    if (const int64_t window = (now - start_) / length_; window > window_) {
      window_ = window;
      counts_.clear();
    }
    return ++counts_[key];
  }

  void Reset(const Key& key) {
    const std::scoped_lock lock(mutex_);
    counts_.erase(key);
  }

 private:
  const Clock::duration length_;
  const Clock::time_point start_ = Clock::now();
  std::mutex mutex_;
  int64_t window_ = 0;
  std::map<Key, int64_t> counts_;
};

}  // namespace BaseLib::Base
