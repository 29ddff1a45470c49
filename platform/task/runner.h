#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/base/unique_function.h"
#include "platform/task/clock.h"

namespace platform::task {

class Loop;
class Runner;

using Task = UniqueFunction<void()>;
using RunnerPtr = std::shared_ptr<Runner>;

// The runner whose task is running. On the process's first thread that is otherwise the main runner, and on threads
// made elsewhere null.
RunnerPtr CurrentRunner();

// Owns a delayed task, which is cancelled with it. Cancelling from another runner does not wait for a task that has
// already begun.
class [[nodiscard]] TaskHandle {
 public:
  TaskHandle() = default;
  TaskHandle(TaskHandle&&) noexcept = default;
  TaskHandle& operator=(TaskHandle&& other) noexcept;
  ~TaskHandle() { Cancel(); }

  void Cancel();
  // Neither begun nor cancelled nor dropped.
  bool IsPending() const;

 private:
  friend class Runner;
  struct State;
  std::shared_ptr<State> state_;
};

// Runs tasks one at a time in the order posted: a Thread, a serial queue of a ThreadPool, or the main runner.
// Any thread may post. A post returns false, and destroys the task, once the runner has been stopped.
class Runner : public std::enable_shared_from_this<Runner> {
 public:
  virtual ~Runner() = default;

  const std::string& name() const { return name_; }
  bool IsCurrent() const;

  virtual bool Post(Task task) = 0;
  bool PostDelayed(Duration delay, Task task);
  bool PostAt(TimePoint due, Task task);
  TaskHandle PostCancellable(Duration delay, Task task);
  TaskHandle PostCancellableAt(TimePoint due, Task task);

  // Runs the task at once when called on this runner.
  bool RunOrPost(Task task);
  // Likewise, and otherwise blocks until it has run. False when it never will.
  bool PostAndWait(Task task);

  // PostAndWait for a function with a result; that is value-initialised when the runner has been stopped.
  template <typename F>
  std::invoke_result_t<F&> Call(F function) {
    std::invoke_result_t<F&> result{};
    PostAndWait([&] { result = function(); });
    return result;
  }

  // Runs `work` here, then `reply` on the caller's runner, with the result of `work` if it has one.
  template <typename Work, typename Reply>
  bool PostWithReply(Work work, Reply reply) {
    RunnerPtr origin = CurrentRunner();
    return origin && Post([origin, work = std::move(work), reply = std::move(reply)]() mutable {
             if constexpr (std::is_void_v<std::invoke_result_t<Work&>>) {
               work();
               origin->Post(std::move(reply));
             } else {
               origin->Post([reply = std::move(reply), result = work()]() mutable { reply(std::move(result)); });
             }
           });
  }

 protected:
  explicit Runner(std::string name) : name_(std::move(name)) {}

 private:
  friend class DescriptorWatcher;

  // The loop that keeps time and watches descriptors for this runner; for a thread, itself.
  virtual std::shared_ptr<Loop> loop() = 0;
  Task RunHere(const Loop& loop, Task task);

  const std::string name_;
};

// A callback for any thread that posts `function` to `runner` with copies of its arguments.
template <typename F>
auto BindToRunner(RunnerPtr runner, F function) {
  return [runner = std::move(runner), function = std::make_shared<F>(std::move(function))](auto&&... args) {
    runner->Post(
        [function, ... args = std::forward<decltype(args)>(args)]() mutable { (*function)(std::move(args)...); });
  };
}

}  // namespace platform::task
