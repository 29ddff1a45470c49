/*
 * Moves frozen time from one due time to the next, and only once a survey of the activities finds
 * them idle. AdvanceUntil settles, asks its predicate, settles again and then sets the time to the
 * next due time or the deadline, whichever is earlier. MoveOwnClockUntil does the same job inside
 * a wait on the thread that made the clock. BlockingCall and ClockHold work on the survey instead:
 * one lets a waiting thread count as idle, the other adds an activity that stays busy for a
 * limited real time.
 */
#include "platform/task/test_clock.h"

#include <algorithm>
#include <stdexcept>

#include "platform/task/internal/activity.h"
#include "platform/task/internal/frozen_time.h"
#include "platform/task/main_runner.h"
#include "platform/task/thread_name.h"

namespace platform::task {
namespace {

std::atomic<TestClock*> current_clock = nullptr;
thread_local bool owns_clock = false;
thread_local int blocking_depth = 0;

// Waits until everything is idle and returns when there is work next. The main thread does its own work meanwhile.
TimePoint Settle() {
  std::optional<BlockingCall> blocking;
  // A caller on another runner would otherwise keep its own activity busy and wait for itself.
  if (!IsMainThread()) blocking.emplace();
  for (;;) {
    if (IsMainThread()) RunMainTasks();
    const uint64_t count = ActivityChangeCount();
    if (const auto next = SurveyActivities()) return *next;
    // The main thread waits only if it has no task left; one posted since RunMainTasks sends it
    // round again.
    if (!IsMainThread() || CurrentActivity()->IdleUntil(Now())) AwaitActivityChange(count);
  }
}

}  // namespace

TestClock::TestClock() : TestClock(WallNow()) {}

TestClock::TestClock(WallTime wall_start) {
  TestClock* none = nullptr;
  if (!current_clock.compare_exchange_strong(none, this)) throw std::logic_error("there is a test clock already");
  owns_clock = true;
  FreezeTime(wall_start);
  AnnounceClockReplaced();
}

TestClock::~TestClock() {
  ThawTime();
  AnnounceClockReplaced();
  owns_clock = false;
  current_clock = nullptr;
}

TestClock* TestClock::Current() { return current_clock; }

void TestClock::Advance(Duration duration) {
  AdvanceUntil([] { return false; }, duration);
}

bool TestClock::AdvanceUntil(const std::function<bool()>& done, Duration limit) {
  const TimePoint deadline = DueAfter(limit);
  for (;;) {
    Settle();
    if (done()) return true;
    // Asking may itself have posted work.
    const TimePoint next = Settle();
    if (Now() >= deadline) return false;
    // Never back, even when next has passed already. From 0 with a limit of 60 minutes and a task
    // due at 40, time goes to 40 and then to 60.
    SetFrozenTime(std::max(Now(), std::min(next, deadline)));
  }
}

void TestClock::SetWallTime(WallTime now) { SetFrozenWallTime(now); }

void MoveOwnClockUntil(const std::function<bool()>& done, TimePoint deadline) {
  if (!owns_clock) return;
  const BlockingCall blocking;
  for (;;) {
    const uint64_t count = ActivityChangeCount();
    const auto next = SurveyActivities();
    if (done() || Now() >= deadline) return;
    const TimePoint stop = next ? std::min(*next, deadline) : TimePoint::max();
    if (stop == TimePoint::max()) {
      AwaitActivityChange(count);
    } else {
      SetFrozenTime(stop);
    }
  }
}

class ClockHold::Holder final : public Activity {
 public:
  explicit Holder(Duration real_limit) : real_limit_(real_limit) {}

  std::optional<TimePoint> IdleUntil(TimePoint) override {
    // Measured by the real clock, since Now() does not move while this holds it.
    if (std::chrono::floor<Duration>(std::chrono::steady_clock::now() - start_) < real_limit_) return std::nullopt;
    return TimePoint::max();
  }

 private:
  const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  const Duration real_limit_;
  Registration registration_{*this};
};

ClockHold::ClockHold(Duration real_limit) : holder_(IsTimeFrozen() ? std::make_unique<Holder>(real_limit) : nullptr) {}
ClockHold::~ClockHold() = default;

BlockingCall::BlockingCall() {
  if (++blocking_depth > 1) return;
  if (Activity* activity = CurrentActivity()) ++activity->blocked_threads;
  NoteActivityChange();
}

BlockingCall::~BlockingCall() {
  if (--blocking_depth > 0) return;
  if (Activity* activity = CurrentActivity()) --activity->blocked_threads;
  NoteActivityChange();
}

}  // namespace platform::task
