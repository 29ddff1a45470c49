#pragma once

#include "platform/task/clock.h"
#include "rtc/mistra_base/stats/rate_statistics.h"
#include "rtc/wavo/aliases.h"

namespace wavo {

// A rate up to the present moment. One thread at a time.
class RateMeter {
 public:
  // Bytes in, bits per second out.
  static RateMeter OfBits(int64_t window_ms = 1000) { return {window_ms, mistra::RateStatistics::kBpsScale}; }
  static RateMeter OfEvents() { return {1000, 1000}; }

  void Add(size_t count) { statistics_.Update(count, task::NowMs()); }
  // Nothing while there is too little data.
  std::optional<uint32_t> Rate() { return statistics_.Rate(task::NowMs()); }
  uint32_t RateOrZero() { return Rate().value_or(0); }
  void Reset() { statistics_.Reset(); }

 private:
  RateMeter(int64_t window_ms, float scale) : statistics_(window_ms, scale) {}

  mistra::RateStatistics statistics_;
};

}  // namespace wavo
