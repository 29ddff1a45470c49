#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>
#include <thread>

namespace vqn {

// A counting semaphore whose waiters may also be released one by one by thread identity.
class VqnSemaphore {
 public:
  explicit VqnSemaphore(int count = 0);

  void Wait();
  // Gives up after `timeout_ms`; `timed_out` tells which happened.
  void Wait(int64_t timeout_ms, bool& timed_out);
  void Signal();
  void SignalAll();
  // Threads in the set pass the next `Wait` once, whatever the count.
  void SetNotifiedThreadIds(std::set<std::thread::id> ids);
  void SetCount(int count);
  int count() const;

 private:
  bool Ready() const;
  void Take();

  int count_;
  mutable std::mutex mutex_;
  std::condition_variable wakeup_;
  std::set<std::thread::id> notified_;
};

}  // namespace vqn
