#pragma once

#include <mutex>

#include "rtc/mistra_base/stats/rate_statistics.h"

namespace mistra {

// Allows or refuses bytes so that the bit rate stays under a maximum. Any thread.
class RateLimiter {
 public:
  explicit RateLimiter(int64_t window_ms) : rate_(window_ms, RateStatistics::kBpsScale), window_ms_(window_ms) {}

  // Counts the bytes if they may be sent now. All may while there is too little data for a rate.
  bool TryUseRate(size_t bytes);
  void SetMaxRate(uint32_t bits_per_second);
  // At most the window given at construction.
  bool SetWindowSize(int64_t window_ms);

 private:
  std::mutex mutex_;
  RateStatistics rate_;
  int64_t window_ms_;
  uint32_t max_rate_ = UINT32_MAX;
};

}  // namespace mistra
