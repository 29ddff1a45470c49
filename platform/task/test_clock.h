#pragma once

#include <functional>
#include <memory>

#include "platform/task/clock.h"

namespace platform::task {

// While one exists, time stands still for all threads and moves only in Advance, from one due time to the next, each
// time every runner is idle. A runner is idle when it has no task to run and no watched descriptor is ready, or while
// it waits in an Event, in SleepFor or under a BlockingCall. Threads made elsewhere are not waited for.
//
// Make it before the objects under test. On the main thread its calls also run the main runner's tasks.
class TestClock {
 public:
  // Wall time goes on from the real one, unless a start is given.
  TestClock();
  explicit TestClock(WallTime wall_start);
  TestClock(const TestClock&) = delete;
  TestClock& operator=(const TestClock&) = delete;
  ~TestClock();

  // The one that exists, or null.
  static TestClock* Current();

  void RunUntilIdle() { Advance(Duration::zero()); }
  void Advance(Duration duration);
  // Stops at the first idle moment at which `done` holds. False when it still does not after `limit`.
  bool AdvanceUntil(const std::function<bool()>& done, Duration limit = std::chrono::minutes(10));

  // Sets the wall time, as a user might; monotonic time does not change.
  void SetWallTime(WallTime now);
};

// Keeps a test clock from moving while an answer is awaited from something it cannot see, such as a thread made
// elsewhere or another process, but for no more than `real_limit`. Costs next to nothing without a test clock.
class ClockHold {
 public:
  explicit ClockHold(Duration real_limit);
  ~ClockHold();

 private:
  class Holder;
  std::unique_ptr<Holder> holder_;
};

// Put around a system call that may block for long, so that a test clock does not wait for this runner meanwhile.
class BlockingCall {
 public:
  BlockingCall();
  BlockingCall(const BlockingCall&) = delete;
  BlockingCall& operator=(const BlockingCall&) = delete;
  ~BlockingCall();
};

}  // namespace platform::task
