/*
 * Each frame is tallied, then shown to the subclass and passed on; the tally's schedule decides
 * which frames also bring a log line.
 */
#include "rtc/video/chain/report_base.h"

namespace mistra::video {

void FrameTally::Restart(std::vector<double> intervals) {
  std::lock_guard lock(mutex_);
  schedule_ = VykCCoalescingOperationCreator::createCoalescingOperationWithIntervals(std::move(intervals));
  last_ticks_ = 0;
}

std::optional<FrameTally::Period> FrameTally::Count() {
  std::optional<Period> period;
  std::lock_guard lock(mutex_);
  // The schedule reports a running total of frames, so the earlier one is subtracted: reports at
  // 30 and then 150 give periods of 30 and 120.
  schedule_([&](int64_t ticks, double seconds) {
    period = Period{ticks - last_ticks_, static_cast<int64_t>(seconds)};
    last_ticks_ = ticks;
  });
  return period;
}

void VykCVideoReportBase::processVideoFrame(FrameRef frame, FrameCompletion complete) {
  const bool is_first = !received_first_frame_.exchange(true);
  if (const auto period = tally_.Count()) onTickLog(period->frames, period->seconds);
  onProcessFrame(frame, is_first);
  complete(std::move(frame), {});
}

void VykCVideoReportBase::reset() {
  received_first_frame_ = false;
  tally_.Restart({1, 5, 10, 30});
}

}  // namespace mistra::video
