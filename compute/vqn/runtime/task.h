#pragma once

#include <functional>
#include <memory>
#include <thread>

#include "compute/vqn/api/vqn_types.h"
#include "compute/vqn/runtime/semaphore.h"

namespace vqn {

// A unit of work for a task queue. It reports through `result`, which stays 18 when the task never ran.
class VqnTask {
 public:
  virtual ~VqnTask() = default;
  // The environment is the running worker's run-time resource (null on a plain queue).
  virtual void Run(std::shared_ptr<void> environment) = 0;

  std::thread::id target_thread;  // empty: any worker
  int result = VQN_ERR_INTERNAL;
  VqnSemaphore done{0};
};

class VqnFunctionalTask : public VqnTask {
 public:
  using Callable = std::function<int(std::shared_ptr<void>)>;
  explicit VqnFunctionalTask(Callable callable_) : callable(std::move(callable_)) {}
  void Run(std::shared_ptr<void> environment) override { result = callable(std::move(environment)); }

  Callable callable;
};

}  // namespace vqn
