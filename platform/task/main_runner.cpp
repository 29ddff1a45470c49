/*
 * Holds the first thread's loop, which that thread runs one turn at a time instead of giving
 * itself over to Loop::Run. The first call of MainRunner makes the loop, and the other functions
 * reach it through there.
 */
#include "platform/task/main_runner.h"

#include <poll.h>

#include "platform/task/internal/loop.h"

namespace platform::task {

// Never destroyed: other threads may post while the process exits.
const RunnerPtr& MainRunner() {
  static const RunnerPtr& runner = *new RunnerPtr(std::make_shared<Loop>("main", Loop::Driver::kHost));
  return runner;
}

Loop& MainLoop() { return static_cast<Loop&>(*MainRunner()); }

int MainRunnerDescriptor() { return MainLoop().descriptor(); }

void RunMainTasks() { MainLoop().RunReady(); }

bool RunMainTasksUntil(const std::function<bool()>& done, Duration limit) {
  constexpr int kAskEveryMs = 2;
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    RunMainTasks();
    if (done()) return true;
    // Tested after a turn and after `done`, so a limit of zero still runs what is ready once.
    if (std::chrono::floor<Duration>(std::chrono::steady_clock::now() - start) >= limit) return false;
    pollfd request{.fd = MainRunnerDescriptor(), .events = POLLIN, .revents = 0};
    poll(&request, 1, kAskEveryMs);
  }
}

}  // namespace platform::task
