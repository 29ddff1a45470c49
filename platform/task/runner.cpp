/*
 * Builds delayed, cancellable and blocking posts on Post and loop(), which each kind of runner
 * supplies. A delayed task waits in the loop, which runs it when it is due or posts it to the
 * runner it was meant for. For a cancellable one, the handle and the scheduled closure share a
 * State that holds the task.
 */
#include "platform/task/runner.h"

#include <mutex>

#include "platform/task/event.h"
#include "platform/task/internal/frozen_time.h"
#include "platform/task/internal/loop.h"
#include "platform/task/thread_name.h"

namespace platform::task {
namespace {

thread_local Runner* current_runner = nullptr;

Runner* CurrentRunnerOrNull() { return current_runner || !IsMainThread() ? current_runner : &MainLoop(); }

// A handle whose end, wherever and whenever that comes, calls `on_end` with the object.
template <typename T, typename OnEnd>
auto CallOnEnd(T* object, OnEnd on_end) {
  return std::unique_ptr<T, OnEnd>(object, std::move(on_end));
}

}  // namespace

ScopedCurrentRunner::ScopedCurrentRunner(Runner& runner) : previous_(std::exchange(current_runner, &runner)) {}
ScopedCurrentRunner::~ScopedCurrentRunner() { current_runner = previous_; }

RunnerPtr CurrentRunner() {
  Runner* runner = CurrentRunnerOrNull();
  return runner ? runner->shared_from_this() : nullptr;
}

// Whoever takes the task first decides whether it runs.
struct TaskHandle::State {
  Task Take() {
    std::lock_guard lock(mutex);
    return std::move(task);
  }

  std::mutex mutex;
  Task task;
  std::weak_ptr<Loop> loop;
  Loop::Key key;
};

TaskHandle& TaskHandle::operator=(TaskHandle&& other) noexcept {
  // The old task moves into `replaced`, which cancels it on return. Moving a handle to itself
  // swaps its own state back, so its task survives.
  TaskHandle replaced(std::move(other));
  state_.swap(replaced.state_);
  return *this;
}

void TaskHandle::Cancel() {
  const auto state = std::move(state_);
  if (!state) return;
  const Task task = state->Take();
  if (!task) return;
  // A task that has already left the loop's delayed ones for a queue stays there, and finds the
  // state empty at its turn.
  if (const auto loop = state->loop.lock()) loop->Unschedule(state->key);
}

bool TaskHandle::IsPending() const {
  if (!state_) return false;
  std::lock_guard lock(state_->mutex);
  return static_cast<bool>(state_->task);
}

bool Runner::IsCurrent() const { return CurrentRunnerOrNull() == this; }

bool Runner::PostDelayed(Duration delay, Task task) {
  return delay > Duration::zero() ? PostAt(DueAfter(delay), std::move(task)) : Post(std::move(task));
}

bool Runner::PostAt(TimePoint due, Task task) {
  const auto timekeeper = loop();
  return timekeeper->Schedule(due, RunHere(*timekeeper, std::move(task))).has_value();
}

TaskHandle Runner::PostCancellable(Duration delay, Task task) {
  return PostCancellableAt(DueAfter(delay), std::move(task));
}

TaskHandle Runner::PostCancellableAt(TimePoint due, Task task) {
  const auto timekeeper = loop();
  const auto state = std::make_shared<TaskHandle::State>();
  state->task = std::move(task);
  state->loop = timekeeper;

  // If the closure is dropped unrun, its end empties the state, so the task is destroyed then and
  // IsPending turns false even though the handle lives on.
  auto drop_with_runner = CallOnEnd(state.get(), [state](auto*) { state->Take(); });
  Task run = [state = std::move(drop_with_runner)] {
    if (const Task taken = state->Take()) taken();
  };
  // A stopped loop destroys the closure, which empties the state, so Cancel returns before it
  // would use the empty key.
  state->key = timekeeper->Schedule(due, RunHere(*timekeeper, std::move(run))).value_or(Loop::Key());

  TaskHandle handle;
  handle.state_ = state;
  return handle;
}

bool Runner::RunOrPost(Task task) {
  if (!IsCurrent()) return Post(std::move(task));
  task();
  return true;
}

// A task that was accepted always runs: stopping drops only delayed ones.
bool Runner::PostAndWait(Task task) {
  if (IsCurrent()) return RunOrPost(std::move(task));
  Event finished;
  const bool accepted = Post([&] {
    // The temporary dies before Signal, so what the task captured is destroyed on the runner
    // before the caller goes on.
    std::exchange(task, nullptr)();
    finished.Signal();
  });
  if (accepted) finished.Wait();
  return accepted;
}

Task Runner::RunHere(const Loop& loop, Task task) {
  if (&loop == this) return task;
  // Keeps the runner alive until the task is due.
  return [self = shared_from_this(), task = std::move(task)]() mutable { self->Post(std::move(task)); };
}

}  // namespace platform::task
