#include "compute/vqn/runtime/semaphore.h"

#include "compute/vqn/base/log.h"

namespace vqn {

VqnSemaphore::VqnSemaphore(int count) : count_(count) {}

bool VqnSemaphore::Ready() const { return count_ > 0 || notified_.count(std::this_thread::get_id()) > 0; }

void VqnSemaphore::Take() {
  notified_.erase(std::this_thread::get_id());
  --count_;
  if (count_ < 0) count_ = 0;
}

void VqnSemaphore::Wait() {
  std::unique_lock lock(mutex_);
  wakeup_.wait(lock, [this] { return Ready(); });
  Take();
}

void VqnSemaphore::Wait(int64_t timeout_ms, bool& timed_out) {
  std::unique_lock lock(mutex_);
  timed_out = !wakeup_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [this] { return Ready(); });
  if (timed_out) {
    VQN_LOGE("vqn.VqnSemaphore", "status:%d, _count:%d", 1, count_);
    return;
  }
  Take();
}

void VqnSemaphore::Signal() {
  std::lock_guard lock(mutex_);
  ++count_;
  wakeup_.notify_all();
}

void VqnSemaphore::SignalAll() {
  std::lock_guard lock(mutex_);
  wakeup_.notify_all();
}

void VqnSemaphore::SetNotifiedThreadIds(std::set<std::thread::id> ids) {
  std::lock_guard lock(mutex_);
  notified_ = std::move(ids);
  wakeup_.notify_all();
}

void VqnSemaphore::SetCount(int count) {
  std::lock_guard lock(mutex_);
  count_ = count;
  wakeup_.notify_all();
}

int VqnSemaphore::count() const {
  std::lock_guard lock(mutex_);
  return count_;
}

}  // namespace vqn
