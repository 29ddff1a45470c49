#pragma once

#include "platform/task/clock.h"
#include "rtc/wavo/aliases.h"

namespace wavo {

// Estimates the downlink from how closely packets follow each other: the second-highest rate among the small groups of
// a window, since the highest is often a burst out of a buffer. One thread at a time.
class BandwidthEstimator {
 public:
  void IncomingPacket(task::TimePoint arrival, size_t bytes);
  // Bits per second.
  uint32_t estimate() const { return estimate_; }

 private:
  struct Group {
    task::TimePoint start;
    uint32_t packets = 0;
    uint64_t bytes = 0;
  };
  struct Window {
    task::TimePoint start;
    uint32_t packets = 0;
    uint32_t highest_rate = 0;
    uint32_t second_rate = 0;
  };

  void AddRate(uint32_t rate);

  uint32_t group_size_ = 3;
  Group group_;
  Window window_;
  uint32_t estimate_ = 0;
};

}  // namespace wavo
