#pragma once

#include <string>

#include "platform/task/runner.h"
#include "rtc/mistra_base/aliases.h"

namespace mistra {

// The SDK's shared threads. VudaDazi stops them with the base and starts them again.
class SdkThreadPool {
 public:
  // The queue refuses posts for good once the base has stopped.
  static task::RunnerPtr CreateSequencedTaskRunner(std::string name);

  static void Start();
  static void Stop();
};

}  // namespace mistra
