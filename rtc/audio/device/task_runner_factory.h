#pragma once

#include "rtc/mistra_base/thread_pool.h"

namespace mistra::audio {

class TaskRunnerFactory {
 public:
  // The shared pool grows instead of making a task wait, so its sequences need no priority.
  static task::RunnerPtr CreateTaskRunner(std::string name) {
    return SdkThreadPool::CreateSequencedTaskRunner(std::move(name));
  }
};

}  // namespace mistra::audio
