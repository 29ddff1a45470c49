/*
 * Gives monotonic and wall time, either real or frozen for the whole process. The value of
 * frozen_now is both the switch and the frozen reading, and frozen wall time is derived from it by
 * an offset, so moving one moves the other.
 */
#include "platform/task/clock.h"

#include <algorithm>
#include <atomic>

#include "platform/task/event.h"
#include "platform/task/internal/frozen_time.h"

namespace platform::task {
namespace {

using std::chrono::duration_cast;

// Keeps readings far from zero, even just after boot.
constexpr Duration kHeadStart = std::chrono::hours(24);
constexpr TimePoint kNotFrozen{};

constinit std::atomic<Duration> monotonic_offset = kHeadStart;
constinit std::atomic<TimePoint> frozen_now = kNotFrozen;
constinit std::atomic<Duration> frozen_wall_offset = Duration::zero();

TimePoint RealNow() {
  return TimePoint(duration_cast<Duration>(std::chrono::steady_clock::now().time_since_epoch())) +
         monotonic_offset.load();
}

}  // namespace

TimePoint Clock::now() {
  const TimePoint frozen = frozen_now;
  return frozen == kNotFrozen ? RealNow() : frozen;
}

WallTime WallNow() {
  const TimePoint frozen = frozen_now;
  if (frozen == kNotFrozen) return std::chrono::time_point_cast<Duration>(std::chrono::system_clock::now());
  return WallTime(frozen.time_since_epoch() + frozen_wall_offset.load());
}

void SleepFor(Duration duration) { Event().WaitFor(duration); }

bool IsTimeFrozen() { return frozen_now.load() != kNotFrozen; }

// Starting on a whole second makes a test round the same way in every run.
void FreezeTime(WallTime wall_now) {
  // Rounding up keeps time from running backwards at the freeze.
  const TimePoint start = std::chrono::ceil<std::chrono::seconds>(RealNow());
  // Stored before frozen_now, so a thread that sees time frozen also finds the matching offset.
  frozen_wall_offset = wall_now.time_since_epoch() - start.time_since_epoch();
  frozen_now = start;
}

void SetFrozenTime(TimePoint now) { frozen_now = now; }

void SetFrozenWallTime(WallTime now) { frozen_wall_offset = now.time_since_epoch() - Now().time_since_epoch(); }

void ThawTime() {
  // If frozen time is at 10 s and real time at 7 s, the offset grows by 3 s and readings go on
  // from 10 s. If real time is ahead, nothing is added.
  monotonic_offset = monotonic_offset.load() + std::max(Duration::zero(), Now() - RealNow());
  frozen_now = kNotFrozen;
}

TimePoint DueAfter(Duration delay) {
  const TimePoint now = Now();
  // A negative delay is due now, and a huge one stops at the latest TimePoint instead of
  // overflowing.
  return now + std::clamp(delay, Duration::zero(), TimePoint::max() - now);
}

}  // namespace platform::task
