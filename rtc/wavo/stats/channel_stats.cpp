/*
 * Reading clears the longest gap but not the last arrival, so a gap that spans a read still counts
 * in full.
 */
#include "rtc/wavo/stats/channel_stats.h"

namespace wavo {

void AudioReceiveJitter::Update(int64_t arrival_ms) {
  const int64_t previous = std::exchange(last_arrival_ms_, arrival_ms);
  if (previous == 0) return;
  std::lock_guard lock(mutex_);
  longest_gap_ = std::max(longest_gap_, static_cast<uint32_t>(std::abs(arrival_ms - previous)));
}

int32_t AudioReceiveJitter::GetJitter() {
  std::lock_guard lock(mutex_);
  return static_cast<int32_t>(std::exchange(longest_gap_, 0));
}

}  // namespace wavo
