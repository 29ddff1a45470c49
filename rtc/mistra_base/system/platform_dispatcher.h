#pragma once

#include <memory>
#include <mutex>

#include "platform/task/runner.h"
#include "rtc/mistra_base/aliases.h"

namespace mistra {

// Carries the SDK's callbacks to the main runner, or to one that the host attaches. Any thread.
class PlatformDispatcher {
 public:
  static std::shared_ptr<PlatformDispatcher> Create();

  // Null has the effect of Quit; a runner makes it dispatch again.
  void AttachThread(task::RunnerPtr runner);
  // The task always runs later, never inside this call.
  void DispatchAsync(task::Task task);

  // Later tasks are dropped. Those already dispatched still run, and neither call waits for them.
  void Quit() { AttachThread(nullptr); }
  void QuitAndWaitDone() { Quit(); }

 private:
  // Recursive, since a refused task is destroyed under it and may own something that dispatches.
  std::recursive_mutex mutex_;
  task::RunnerPtr target_;
};

}  // namespace mistra
