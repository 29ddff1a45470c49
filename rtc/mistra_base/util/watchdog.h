#pragma once

#include "platform/task/runner.h"
#include "rtc/mistra_base/aliases.h"

namespace mistra {

// Tells when a flow has gone silent, between one and two periods after its last sign of life, and when it is back.
// It lives on the runner that makes it.
class Watchdog {
 public:
  class Observer {
   public:
    virtual void OnAbnormal(Watchdog* watchdog) = 0;
    virtual void OnBackToNormal(Watchdog* watchdog) = 0;

   protected:
    ~Observer() = default;
  };

  Watchdog(Observer* observer, task::Duration period) : observer_(observer), period_(period) {}
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

  void Start();
  void Stop();
  void FeedbackStillWorking();

 private:
  void Watch();
  void CheckAbnormal();

  Observer* const observer_;
  const task::Duration period_;
  const task::RunnerPtr runner_ = task::CurrentRunner();
  bool running_ = false;
  bool normal_ = true;
  task::TimePoint last_feed_;
  task::TaskHandle pending_check_;
};

}  // namespace mistra
