#pragma once

#include <condition_variable>
#include <mutex>

#include "platform/task/clock.h"

namespace platform::task {

// A flag that threads can wait for. A waiter may destroy it as soon as its wait returns.
class Event {
 public:
  enum class Mode {
    kManualReset,  // Stays signalled until Reset.
    kAutoReset,    // Each signal lets one wait through.
  };

  explicit Event(Mode mode = Mode::kManualReset) : mode_(mode) {}

  void Signal();
  void Reset();
  bool IsSignalled() const;

  void Wait() { WaitUntil(TimePoint::max()); }
  // False when the time ran out. They follow the test clock; on the thread that owns it, they move it.
  bool WaitFor(Duration limit);
  bool WaitUntil(TimePoint deadline);

 private:
  class Waiter;

  bool TakeSignal();

  const Mode mode_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool signalled_ = false;
};

}  // namespace platform::task
