#include "compute/vqn/runtime/accelerator.h"

#include "platform/task/thread_name.h"

#include <algorithm>
#include <system_error>

namespace vqn {

int VqnMultiThreadAcc::ConfigEnv() { return 0; }

VqnMultiThreadAccSTL::VqnMultiThreadAccSTL(int thread_count) : thread_count_(std::max(thread_count, 0)) {
  for (int i = 0; i < thread_count_; ++i) {
    wakeups_.push_back(std::make_unique<VqnSemaphore>(0));
    task_locks_.push_back(std::make_unique<std::mutex>());
  }
  task_lists_.resize(static_cast<size_t>(thread_count_));
  try {
    for (int i = 0; i < thread_count_; ++i) {
      threads_.emplace_back([this, i] { Loop(static_cast<size_t>(i)); });
      worker_ids_.insert(threads_.back().get_id());
    }
  } catch (const std::system_error& error) {
    // The threads already started are stopped and joined, or destroying them would end the process.
    Uninit();
    throw std::system_error(error.code(), "thread constructor failed");
  }
}

VqnMultiThreadAccSTL::~VqnMultiThreadAccSTL() { Uninit(); }

void VqnMultiThreadAccSTL::Loop(size_t index) {
  platform::task::SetCurrentThreadName("vqn_acc");
  while (running_) {
    VqnWorkItem item;
    {
      std::lock_guard lock(*task_locks_[index]);
      if (!task_lists_[index].empty()) {
        item = std::move(task_lists_[index].front());
        task_lists_[index].pop_front();
      }
    }
    if (item) {
      item();
      std::lock_guard lock(pending_mutex_);
      if (--pending_ == 0) all_done_.notify_all();
      continue;
    }
    wakeups_[index]->Wait();
  }
}

// The caller's thread runs the last share itself and then waits until the workers have run every item it handed out.
int VqnMultiThreadAccSTL::RunTasks(std::vector<VqnWorkItem>& items, int thread_limit) {
  size_t count = items.size();
  size_t threads = static_cast<size_t>(thread_count_);
  if (thread_limit >= 0) threads = std::min(threads, static_cast<size_t>(thread_limit));
  bool on_worker = worker_ids_.count(std::this_thread::get_id()) > 0;
  // The caller takes the last ceil(count / threads) items, the workers the rest, dealt out in turn.
  size_t own = threads == 0 ? count : (count + threads - 1) / threads;
  if (threads == 0 || count <= own || on_worker) {
    for (auto& item : items) item();
    return 0;
  }
  size_t handed = count - own;
  {
    std::lock_guard lock(pending_mutex_);
    pending_ += handed;
  }
  for (size_t i = 0; i < handed; ++i) {
    size_t queue = i % threads;
    std::lock_guard lock(*task_locks_[queue]);
    task_lists_[queue].push_back(items[i]);
  }
  for (size_t queue = 0; queue < std::min(threads, handed); ++queue) wakeups_[queue]->Signal();
  for (size_t i = handed; i < count; ++i) items[i]();
  std::unique_lock lock(pending_mutex_);
  all_done_.wait(lock, [this] { return pending_ == 0; });
  return 0;
}

int VqnMultiThreadAccSTL::Uninit() {
  if (!running_.exchange(false)) return 0;
  for (auto& wakeup : wakeups_) wakeup->Signal();
  for (auto& thread : threads_) thread.join();
  threads_.clear();
  worker_ids_.clear();
  return 0;
}

std::shared_ptr<VqnMultiThreadAcc> CreateMultiThreadAcc(int thread_count) {
  return std::make_shared<VqnMultiThreadAccSTL>(thread_count);
}

}  // namespace vqn
