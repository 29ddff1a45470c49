/*
 * Fires a callback on a runner, once or repeatedly. Timer only forwards to a State, whose Arm
 * posts a cancellable task that holds it weakly. When the task runs, Fire checks the generation
 * under the mutex, arms the next tick if the timer repeats and returns the callback, which is
 * called without the lock. The callback may therefore stop, restart or destroy its timer.
 */
#include "platform/task/timer.h"

#include <algorithm>
#include <mutex>

#include "platform/task/internal/frozen_time.h"
#include "platform/task/main_runner.h"

namespace platform::task {

class Timer::State : public std::enable_shared_from_this<State> {
 public:
  explicit State(RunnerPtr runner) : fixed_runner_(std::move(runner)) {}

  void Start(Duration delay, bool repeating, Task task) {
    // Swapped out and destroyed after the lock: what the old callback owns may use this timer as it goes.
    auto callback = std::make_shared<Task>(std::move(task));
    std::lock_guard lock(mutex_);
    callback_.swap(callback);
    runner_ = fixed_runner_ ? fixed_runner_ : CurrentRunner();
    if (!runner_) runner_ = MainRunner();
    // At least one unit when repeating, since Fire divides by it.
    delay_ = repeating ? std::max(delay, Duration(1)) : delay;
    repeating_ = repeating;
    Arm(DueAfter(delay_));
  }

  void Restart() {
    std::lock_guard lock(mutex_);
    if (callback_) Arm(DueAfter(delay_));
  }

  void Stop() {
    std::lock_guard lock(mutex_);
    // Cancel may come too late for a task that has begun; the new number makes its Fire return
    // null.
    ++generation_;
    pending_.Cancel();
    running_ = false;
  }

  bool IsRunning() const {
    std::lock_guard lock(mutex_);
    return running_;
  }

 private:
  void Arm(TimePoint due) {
    running_ = true;
    pending_ = runner_->PostCancellableAt(due, [weak = weak_from_this(), generation = ++generation_, due] {
      std::shared_ptr<Task> callback;
      if (const auto self = weak.lock()) callback = self->Fire(generation, due);
      if (callback) (*callback)();
    });
  }

  // Returns what to call, unless another thread has just stopped or restarted the timer.
  std::shared_ptr<Task> Fire(uint64_t generation, TimePoint due) {
    std::lock_guard lock(mutex_);
    if (generation != generation_) return nullptr;
    running_ = false;
    // Counted from the due time, not from now: with a delay of 10, due at 100 and run at 127, the
    // next is 100 + 10 * 3 = 130.
    if (repeating_) Arm(due + delay_ * ((Now() - due) / delay_ + 1));
    return callback_;
  }

  const RunnerPtr fixed_runner_;
  mutable std::mutex mutex_;
  RunnerPtr runner_;
  std::shared_ptr<Task> callback_;
  Duration delay_{};
  bool repeating_ = false;
  bool running_ = false;
  uint64_t generation_ = 0;
  TaskHandle pending_;
};

Timer::Timer(RunnerPtr runner) : state_(std::make_shared<State>(std::move(runner))) {}
Timer::~Timer() { Stop(); }

void Timer::Start(Duration delay, Task callback) { state_->Start(delay, false, std::move(callback)); }
void Timer::StartRepeating(Duration period, Task callback) { state_->Start(period, true, std::move(callback)); }
void Timer::Restart() { state_->Restart(); }
void Timer::Stop() { state_->Stop(); }
bool Timer::IsRunning() const { return state_->IsRunning(); }

}  // namespace platform::task
