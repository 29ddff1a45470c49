/*
 * Compares the cost of posting tasks to Thread with that of a plain queue built on a mutex and a
 * condition variable. Both sides run the same burst, and the last task wakes the measuring thread.
 */
#include <condition_variable>
#include <deque>
#include <functional>
#include <utility>

#include "platform/task/thread.h"
#include "tests/support/bench/ratio.h"

namespace platform::task {
namespace {

class BareQueue {
 public:
  // An empty function ends the thread's loop, after the tasks queued before it have run.
  ~BareQueue() { Post(nullptr); }

  void Post(std::function<void()> task) {
    {
      std::lock_guard lock(mutex_);
      tasks_.push_back(std::move(task));
    }
    has_task_.notify_one();
  }

 private:
  std::function<void()> Take() {
    std::unique_lock lock(mutex_);
    has_task_.wait(lock, [this] { return !tasks_.empty(); });
    auto task = std::move(tasks_.front());
    tasks_.pop_front();
    return task;
  }

  std::mutex mutex_;
  std::condition_variable has_task_;
  std::deque<std::function<void()>> tasks_;
  // Declared last, so the thread starts once the queue exists and is joined before the queue is
  // destroyed.
  std::jthread thread_{[this] {
    while (const auto task = Take()) task();
  }};
};

// Posts a burst of tasks and waits for the last. A burst of one measures waking a sleeping thread.
void PostToAnotherThread(benchmark::State& state) {
  const int burst = static_cast<int>(state.range(0));
  std::mutex mutex;
  std::condition_variable changed;
  bool done = false;
  const auto post_burst = [&](auto& queue) {
    // Starts at 1 because the signalling task completes the burst: 1000 means 999 empty tasks and
    // that one.
    for (int i = 1; i < burst; ++i) queue.Post([] {});
    queue.Post([&] {
      std::lock_guard lock(mutex);
      done = true;
      changed.notify_one();
    });
    std::unique_lock lock(mutex);
    // Resets the flag while the lock is held, ready for the next burst.
    changed.wait(lock, [&] { return std::exchange(done, false); });
  };
  Thread ours("bench");
  BareQueue peer;
  test_support::CompareWithPeer(
      state, 50, [&] { post_burst(ours); }, [&] { post_burst(peer); });
}
BENCHMARK(PostToAnotherThread)->Arg(1)->Arg(1000);

}  // namespace
}  // namespace platform::task
