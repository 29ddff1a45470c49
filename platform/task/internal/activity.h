#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/task/clock.h"

namespace platform::task {

// Something that a test clock waits for before it moves: a loop, a pool, a wait for an event, a hold.
class Activity {
 public:
  // Makes an activity known to test clocks. It must be the activity's last member, or live on its stack, and be made
  // and destroyed without the activity's lock.
  class Registration {
   public:
    explicit Registration(Activity& activity);
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;
    ~Registration();

   private:
    Activity& activity_;
  };

  // Empty while it is busy, else the time at which it next has work. If that time has come, it is woken and is busy.
  virtual std::optional<TimePoint> IdleUntil(TimePoint now) = 0;
  // A test clock has come or gone, so waits in real time have to be worked out anew.
  virtual void OnClockReplaced() {}

  // How many of its threads are under a BlockingCall.
  std::atomic<int> blocked_threads = 0;

 protected:
  ~Activity() = default;
};

// The activity whose work this thread does, or null.
Activity* CurrentActivity();
void SetCurrentActivity(Activity* activity);

// Call whenever an activity turns busy or idle. A survey during which that happened proves nothing.
void NoteActivityChange();
uint64_t ActivityChangeCount();
// Returns when the count has moved on from `count`, or after a moment of real time.
void AwaitActivityChange(uint64_t count);

// The earliest time at which any activity has work; empty unless all were idle at once.
std::optional<TimePoint> SurveyActivities();
void AnnounceClockReplaced();

// If this thread owns a test clock, moves it until `done` holds or it reaches `deadline`. Runs no task here.
void MoveOwnClockUntil(const std::function<bool()>& done, TimePoint deadline);

}  // namespace platform::task
