#include "rtc/video/chain/coalescing.h"

#include <algorithm>

#include "platform/task/clock.h"
#include "rtc/mistra_base/log/log.h"

namespace mistra::video {
namespace {

template <class IsDue>
CoalescingOperation Coalesce(IsDue is_due) {
  return [is_due, ticks = int64_t{0}, last = platform::task::Now()](const CoalescedAction& action) mutable {
    const auto now = platform::task::Now();
    const double seconds = std::chrono::duration<double>(now - last).count();
    if (!is_due(++ticks, seconds)) return;
    last = now;
    action(ticks, seconds);
  };
}

}  // namespace

CoalescingOperation VykCCoalescingOperationCreator::createCoalescingOperationWithIntervals(
    std::vector<double> intervals) {
  if (intervals.empty()) return nullptr;
  return Coalesce([intervals, index = size_t{0}](int64_t ticks, double seconds) mutable {
    if (ticks == 1) return true;
    if (seconds <= intervals[index]) return false;
    index = std::min(index + 1, intervals.size() - 1);
    return true;
  });
}

CoalescingOperation VykCCoalescingOperationCreator::createCoalescingOperationWithTickCount(int64_t count) {
  return Coalesce([count](int64_t ticks, double) { return count <= 1 || ticks % count == 1; });
}

VykCRetrier VykCRetrier::retrierWithLimitCount(int64_t limit) {
  if (limit <= 0) MISTRA_LOG(kError, "Limit Count MUST larger than 0");
  return {.limitCount = limit};
}

void VykCRetrier::retry(const std::function<void()>& again, const std::function<void()>& on_reach_limit) {
  if (retryCount < limitCount) {
    ++retryCount;
    if (again) again();
  } else if (on_reach_limit) {
    on_reach_limit();
  }
}

}  // namespace mistra::video
