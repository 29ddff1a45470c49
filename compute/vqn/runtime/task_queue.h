#pragma once

#include <atomic>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "compute/vqn/runtime/task.h"

// The worker threads of a context. Each worker has its own list and takes from a shared one when its own is empty; a
// queue without threads runs every task at once on the caller. A synchronous caller always gets its task back: a
// task the queue could not run (it stopped first) is released with 18.
namespace vqn {

class VqnContext;

class VqnTaskQueue {
 public:
  VqnTaskQueue();
  virtual ~VqnTaskQueue();

  // Returns once every worker is running.
  virtual int Start(int thread_count);
  virtual int Stop();
  virtual int RunsTaskAsync(std::shared_ptr<VqnTask> task, bool front);
  virtual int RunTaskSync(std::shared_ptr<VqnTask> task, bool front);
  virtual int FetchTask(std::shared_ptr<VqnTask>& task);
  virtual int RunTaskImpl(const std::shared_ptr<VqnTask>& task);
  virtual void* GetEnvTag();

  int thread_cnt() const { return static_cast<int>(threads.size()); }
  std::vector<std::thread::id> thread_ids() const;

  struct QueueInfo {
    std::list<std::shared_ptr<VqnTask>> tasks;
    std::mutex lock;
  };

  std::map<std::thread::id, QueueInfo> queues;
  std::vector<std::thread> threads;
  std::mutex queues_lock;
  std::atomic<bool> running{false};
  VqnSemaphore wakeup{0};
  std::atomic<int> active_tasks{0};

 protected:
  int Queue(const std::shared_ptr<VqnTask>& task, bool front);

 private:
  void Loop(VqnSemaphore& started);
  void ReleaseLeftovers();
  int RunDirect(const std::shared_ptr<VqnTask>& task);

  // Without workers every caller runs its task itself, on the one direct-mode resource: one at a time.
  std::mutex direct_mutex_;
};

// The context's queue: one run-time resource per worker, and every task runs with its worker's resource.
class VqnTaskQueueWithResourceMgr : public VqnTaskQueue {
 public:
  explicit VqnTaskQueueWithResourceMgr(VqnContext* context);
  ~VqnTaskQueueWithResourceMgr() override;
  int Start(int thread_count) override;
  int RunTaskImpl(const std::shared_ptr<VqnTask>& task) override;
  void* GetEnvTag() override;

  VqnContext* context;
};

}  // namespace vqn
