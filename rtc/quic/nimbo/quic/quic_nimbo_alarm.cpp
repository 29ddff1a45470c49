#include "rtc/quic/nimbo/quic/quic_nimbo_alarm.h"

#include <algorithm>

namespace nimbo {

void QuicNimboAlarm::Set(platform::task::TimePoint deadline) {
  deadline_ = deadline;
  SetImpl();
}

void QuicNimboAlarm::SetImpl() {
  const bool posted = task_deadline_ != platform::task::TimePoint{};
  if (posted && deadline_ >= task_deadline_) return;
  if (posted) lifetime_.Invalidate();
  const auto delay = std::max(platform::task::Duration(0), deadline_ - platform::task::Now());
  runner_->PostDelayed(delay, lifetime_.Guard([this] { OnAlarm(); }));
  task_deadline_ = deadline_;
}

void QuicNimboAlarm::OnAlarm() {
  task_deadline_ = {};
  if (!IsSet()) return;
  if (platform::task::Now() < deadline_) {
    SetImpl();
    return;
  }
  deadline_ = {};
  delegate_->OnAlarm();
}

}  // namespace nimbo
