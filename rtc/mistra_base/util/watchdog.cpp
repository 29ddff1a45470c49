/*
 * Arms one delayed check at a time, which re-arms itself while feeds arrive and reports the first
 * silent period instead.
 */
#include "rtc/mistra_base/util/watchdog.h"

namespace mistra {

void Watchdog::Start() {
  if (running_) return;
  running_ = true;
  normal_ = true;
  last_feed_ = task::Now();
  Watch();
}

void Watchdog::Stop() {
  running_ = false;
  pending_check_.Cancel();
}

void Watchdog::FeedbackStillWorking() {
  if (!running_) return;
  last_feed_ = task::Now();
  if (normal_) return;
  normal_ = true;
  // The check that found the silence did not re-arm itself, so this feed has to.
  Watch();
  observer_->OnBackToNormal(this);
}

void Watchdog::Watch() {
  pending_check_ = runner_->PostCancellable(period_, [this] { CheckAbnormal(); });
}

void Watchdog::CheckAbnormal() {
  if (task::Now() - last_feed_ < period_) return Watch();
  normal_ = false;
  observer_->OnAbnormal(this);
}

}  // namespace mistra
