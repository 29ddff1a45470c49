#include "platform/task/thread.h"

#include "platform/task/event.h"
#include "platform/task/internal/loop.h"
#include "platform/task/thread_name.h"

namespace platform::task {

Thread::Thread(std::string name)
    : runner_(std::make_shared<Loop>(std::move(name), Loop::Driver::kOwnThread)),
      finished_(std::make_shared<Event>()),
      thread_([loop = std::static_pointer_cast<Loop>(runner_), finished = finished_] {
        SetCurrentThreadName(loop->name());
        loop->Run([&finished] { finished->Signal(); });
      }) {}

Thread::~Thread() {
  Stop();
  // It is being destroyed by one of its own tasks, and ends when that returns.
  if (thread_.joinable()) thread_.detach();
}

void Thread::Stop() {
  static_cast<Loop&>(*runner_).Stop();
  if (IsCurrent()) return;
  // Unlike a join, this lets a test clock move for the tasks that are left.
  finished_->Wait();
  std::lock_guard lock(mutex_);
  if (thread_.joinable()) thread_.join();
}

}  // namespace platform::task
