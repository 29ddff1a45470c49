#pragma once

#include <memory>
#include <string>

#include "platform/task/runner.h"

namespace platform::task {

// Threads shared by serial queues. One is added whenever all are taken, so a task that blocks starves no other queue;
// those that stay idle end.
class ThreadPool {
 public:
  explicit ThreadPool(std::string name);
  ~ThreadPool();

  RunnerPtr CreateSerialQueue(std::string name);
  // Runs the task in no order with any other.
  bool Post(Task task);

  // As Thread::Stop. The queues made so far refuse posts for good, also after a restart.
  void Stop();
  // Restarts a stopped pool; a new one is running already.
  void Start();

 private:
  class Workers;
  class SerialQueue;
  struct State;
  const std::unique_ptr<State> state_;
};

// These use a pool that lasts as long as the process.
RunnerPtr CreateSerialQueue(std::string name);
void PostInBackground(Task task);

}  // namespace platform::task
