#pragma once

#include <memory>

#include "platform/task/runner.h"

namespace platform::task {

// Calls back once or repeatedly. It may be stopped, started again or destroyed in its own callback. Other threads may
// do so too, but they do not wait for a callback that has already begun.
class Timer {
 public:
  // Without a runner, it fires on the one that starts it.
  explicit Timer(RunnerPtr runner = nullptr);
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;
  ~Timer();

  // Both replace whatever was started before.
  void Start(Duration delay, Task callback);
  // First fires after one period. It does not drift; ticks missed while the runner was busy are left out.
  void StartRepeating(Duration period, Task callback);

  // Begins the wait anew with the last delay and callback, also after it has fired or was stopped.
  void Restart();
  void Stop();
  bool IsRunning() const;

 private:
  class State;
  const std::shared_ptr<State> state_;
};

}  // namespace platform::task
