#pragma once

#include <chrono>
#include <functional>

#include "platform/task/timer.h"

class QObject;

namespace Zuz {

// A one-shot timer on the main thread that keeps the time of platform::task, so that a test clock moves it. Qt's loop
// turns the main runner while one exists. Owned by its controller: destroying it drops a pending call.
class MainRunnerTimer {
 public:
  MainRunnerTimer();

  void Start(std::chrono::milliseconds delay, std::function<void()> callback);
  void Stop() { timer_.Stop(); }
  bool IsRunning() const { return timer_.IsRunning(); }

 private:
  platform::task::Timer timer_;
};

// Runs `callback` once on the main thread after `delay` by the time of platform::task, unless `receiver` has been
// destroyed by then.
void PostOnMainRunner(QObject* receiver, std::chrono::milliseconds delay, std::function<void()> callback);

}  // namespace Zuz
