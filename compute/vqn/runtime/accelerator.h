#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "compute/vqn/runtime/semaphore.h"

// The accelerator: a resource's own pool of threads over which a layer may split its work.
namespace vqn {

using VqnWorkItem = std::function<void()>;

class VqnMultiThreadAcc {
 public:
  virtual ~VqnMultiThreadAcc() = default;
  virtual int ConfigEnv();
  // Runs every item and returns when all have run; `thread_limit` below 0 means all threads. The caller runs a share.
  virtual int RunTasks(std::vector<VqnWorkItem>& items, int thread_limit) = 0;
  virtual int Uninit() = 0;
  virtual int thread_count() const = 0;
};

class VqnMultiThreadAccSTL final : public VqnMultiThreadAcc {
 public:
  explicit VqnMultiThreadAccSTL(int thread_count);
  ~VqnMultiThreadAccSTL() override;

  int RunTasks(std::vector<VqnWorkItem>& items, int thread_limit) override;
  int Uninit() override;
  int thread_count() const override { return thread_count_; }

 private:
  void Loop(size_t index);

  int thread_count_;
  std::atomic<bool> running_{true};
  std::vector<std::unique_ptr<VqnSemaphore>> wakeups_;
  std::vector<std::unique_ptr<std::mutex>> task_locks_;
  std::vector<std::deque<VqnWorkItem>> task_lists_;
  std::mutex pending_mutex_;
  std::condition_variable all_done_;
  size_t pending_ = 0;
  std::vector<std::thread> threads_;
  std::set<std::thread::id> worker_ids_;
};

std::shared_ptr<VqnMultiThreadAcc> CreateMultiThreadAcc(int thread_count);

}  // namespace vqn
