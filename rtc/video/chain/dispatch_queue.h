#pragma once

#include <string>

#include "platform/task/runner.h"

namespace mistra::video {

// A serial queue. Copies name the same queue.
class VykCDispatchQueue {
 public:
  using Task = platform::task::Task;

  // Shared by all producers, all consumers and all capturers of the process.
  static const VykCDispatchQueue& producerQueue();
  static const VykCDispatchQueue& consumerQueue();
  static const VykCDispatchQueue& captureQueue();
  static const VykCDispatchQueue& mainQueue();
  static VykCDispatchQueue createEncodeQueue() { return VykCDispatchQueue("com.mistra.encode"); }
  static VykCDispatchQueue createDecodeQueue() { return VykCDispatchQueue("com.mistra.decode"); }

  explicit VykCDispatchQueue(std::string name);

  bool isInQueue() const { return runner_->IsCurrent(); }
  void assertInQueue() const;

  // These two run the task at once when called on the queue.
  void runOnQueueOrAsync(Task task) const { runner_->RunOrPost(std::move(task)); }
  void runSync(Task task) const { runner_->PostAndWait(std::move(task)); }
  void forceAsync(Task task) const { runner_->Post(std::move(task)); }
  void runAsync(Task task, int64_t after_ms) const {
    runner_->PostDelayed(std::chrono::milliseconds(after_ms), std::move(task));
  }

  const platform::task::RunnerPtr& queue() const { return runner_; }

 private:
  explicit VykCDispatchQueue(platform::task::RunnerPtr runner) : runner_(std::move(runner)) {}

  platform::task::RunnerPtr runner_;
};

}  // namespace mistra::video
