#include "platform/task/event.h"

#include <algorithm>
#include <utility>

#include "platform/task/internal/activity.h"
#include "platform/task/internal/frozen_time.h"
#include "platform/task/test_clock.h"

namespace platform::task {

// Shows a test clock that a blocked thread is about to go on, and when it will at the latest.
class Event::Waiter final : public Activity {
 public:
  Waiter(Event& event, TimePoint deadline) : event_(event), deadline_(deadline) {}

  std::optional<TimePoint> IdleUntil(TimePoint now) override {
    std::lock_guard lock(event_.mutex_);
    if (!ended_ && !event_.signalled_ && now < deadline_) return deadline_;
    event_.changed_.notify_all();
    return std::nullopt;
  }

  void OnClockReplaced() override {
    std::lock_guard lock(event_.mutex_);
    event_.changed_.notify_all();
  }

  bool Wait() {
    // Longer waits would overflow the standard clock's nanoseconds.
    constexpr Duration kLongestWait = std::chrono::hours(24);
    const BlockingCall blocking;
    std::unique_lock lock(event_.mutex_);
    for (TimePoint now = Now(); !event_.signalled_ && now < deadline_; now = Now()) {
      event_.changed_.wait_for(lock, IsTimeFrozen() ? kLongestWait : std::min(deadline_ - now, kLongestWait));
    }
    ended_ = true;
    return event_.TakeSignal();
  }

 private:
  Event& event_;
  const TimePoint deadline_;
  bool ended_ = false;
  Registration registration_{*this};
};

// Notifies under the lock, because a waiter may destroy the event as soon as it sees the flag.
void Event::Signal() {
  std::lock_guard lock(mutex_);
  signalled_ = true;
  changed_.notify_all();
  NoteActivityChange();
}

void Event::Reset() {
  std::lock_guard lock(mutex_);
  signalled_ = false;
}

bool Event::IsSignalled() const {
  std::lock_guard lock(mutex_);
  return signalled_;
}

bool Event::WaitFor(Duration limit) { return WaitUntil(DueAfter(limit)); }

bool Event::WaitUntil(TimePoint deadline) {
  MoveOwnClockUntil([this] { return IsSignalled(); }, deadline);
  return Waiter(*this, deadline).Wait();
}

bool Event::TakeSignal() { return mode_ == Mode::kAutoReset ? std::exchange(signalled_, false) : signalled_; }

}  // namespace platform::task
