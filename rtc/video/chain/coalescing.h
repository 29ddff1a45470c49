#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace mistra::video {

// Is given the number of calls so far, skipped ones included, and the seconds since it last ran.
using CoalescedAction = std::function<void(int64_t ticks, double seconds)>;
// Runs the action on the first call and on some later ones. Not synchronised.
using CoalescingOperation = std::function<void(const CoalescedAction&)>;

struct VykCCoalescingOperationCreator {
  // Runs when more than the next of these seconds have passed; the last repeats. Empty without intervals.
  static CoalescingOperation createCoalescingOperationWithIntervals(std::vector<double> intervals);
  // Runs on every nth call.
  static CoalescingOperation createCoalescingOperationWithTickCount(int64_t count);
};

struct VykCRetrier {
  static VykCRetrier retrierWithLimitCount(int64_t limit);
  // Either may be empty.
  void retry(const std::function<void()>& again, const std::function<void()>& on_reach_limit);

  int64_t retryCount = 0;
  int64_t limitCount = 0;
};

}  // namespace mistra::video
