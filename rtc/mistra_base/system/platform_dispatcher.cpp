/*
 * Posts tasks to a replaceable target runner under one mutex, so once a call that swaps or clears
 * the target has returned, no later dispatch reaches the old runner.
 */
#include "rtc/mistra_base/system/platform_dispatcher.h"

#include "platform/task/main_runner.h"

namespace mistra {

std::shared_ptr<PlatformDispatcher> PlatformDispatcher::Create() {
  auto dispatcher = std::make_shared<PlatformDispatcher>();
  dispatcher->AttachThread(task::MainRunner());
  return dispatcher;
}

void PlatformDispatcher::AttachThread(task::RunnerPtr runner) {
  std::lock_guard lock(mutex_);
  target_ = std::move(runner);
}

void PlatformDispatcher::DispatchAsync(task::Task task) {
  std::lock_guard lock(mutex_);
  if (target_) target_->Post(std::move(task));
}

}  // namespace mistra
