#pragma once

#include <mutex>
#include <string>
#include <thread>

#include "platform/task/runner.h"

namespace platform::task {

class Event;

// A named thread that runs tasks and watches sockets from its construction on.
class Thread {
 public:
  explicit Thread(std::string name);
  ~Thread();

  // Stays valid after the thread has gone; it then refuses posts.
  const RunnerPtr& runner() const { return runner_; }
  bool IsCurrent() const { return runner_->IsCurrent(); }
  bool Post(Task task) const { return runner_->Post(std::move(task)); }
  bool PostDelayed(Duration delay, Task task) const { return runner_->PostDelayed(delay, std::move(task)); }
  bool PostAndWait(Task task) const { return runner_->PostAndWait(std::move(task)); }

  // Refuses later posts, drops the delayed tasks and waits for the queued ones. On the thread itself it does not wait.
  void Stop();

 private:
  const RunnerPtr runner_;
  const std::shared_ptr<Event> finished_;
  std::mutex mutex_;
  std::thread thread_;
};

}  // namespace platform::task
