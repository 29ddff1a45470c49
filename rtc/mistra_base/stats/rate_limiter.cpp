/*
 * Checks what the rate would be with the new bytes added, and counts them only if that stays
 * within the maximum.
 */
#include "rtc/mistra_base/stats/rate_limiter.h"

#include "platform/task/clock.h"
#include "rtc/mistra_base/aliases.h"

namespace mistra {

bool RateLimiter::TryUseRate(size_t bytes) {
  std::lock_guard lock(mutex_);
  const int64_t now_ms = task::NowMs();
  const std::optional<uint32_t> rate = rate_.Rate(now_ms);
  // Over a window of 1000 ms, 1250 bytes add 1250 * 8000 / 1000 = 10000 bits per second.
  if (rate && *rate + bytes * static_cast<uint64_t>(RateStatistics::kBpsScale) / window_ms_ > max_rate_) return false;
  rate_.Update(bytes, now_ms);
  return true;
}

void RateLimiter::SetMaxRate(uint32_t bits_per_second) {
  std::lock_guard lock(mutex_);
  max_rate_ = bits_per_second;
}

bool RateLimiter::SetWindowSize(int64_t window_ms) {
  std::lock_guard lock(mutex_);
  if (!rate_.SetWindowSize(window_ms, task::NowMs())) return false;
  window_ms_ = window_ms;
  return true;
}

}  // namespace mistra
