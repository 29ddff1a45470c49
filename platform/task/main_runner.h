#pragma once

#include <functional>

#include "platform/task/runner.h"

// The runner of the process's first thread. It takes posts from the start; they run when that thread calls one of the
// functions below, which may nest. With Qt:
//
//   auto* notifier = new QSocketNotifier(MainRunnerDescriptor(), QSocketNotifier::Read, qApp);
//   QObject::connect(notifier, &QSocketNotifier::activated, &RunMainTasks);
namespace platform::task {

const RunnerPtr& MainRunner();

// Readable whenever RunMainTasks has something to do.
int MainRunnerDescriptor();

// Runs what is ready, without waiting.
void RunMainTasks();

// Runs tasks until `done` holds, which is asked every few milliseconds. False when `limit` of real time passed first.
bool RunMainTasksUntil(const std::function<bool()>& done, Duration limit = Duration::max());

}  // namespace platform::task
