/*
 * Runs tasks on threads that are added when the load needs them and end after ten idle seconds. A
 * Workers object covers one run of the pool, with one queue, its threads and a timekeeper thread;
 * Start makes a new one after a stop. A SerialQueue keeps its tasks to itself and has at most one
 * Drain with its Workers, which gives order inside a queue and lets queues overlap. It stays with
 * the Workers it was made with, so it refuses posts once they have stopped.
 */
#include "platform/task/thread_pool.h"

#include <condition_variable>
#include <deque>
#include <list>
#include <thread>

#include "platform/task/event.h"
#include "platform/task/internal/loop.h"
#include "platform/task/thread.h"
#include "platform/task/thread_name.h"

namespace platform::task {

// The threads of a pool from one start to the next stop.
class ThreadPool::Workers final : public Activity, public std::enable_shared_from_this<Workers> {
 public:
  explicit Workers(std::string name) : name_(std::move(name)), timekeeper_(name_ + " timer") {}

  std::shared_ptr<Loop> timekeeper() const { return std::static_pointer_cast<Loop>(timekeeper_.runner()); }
  bool stopped() const { return stopped_; }

  bool Post(Task task) {
    std::lock_guard lock(mutex_);
    if (stopped_) return false;
    queue_.push_back(std::move(task));
    // With two threads, two running tasks and one queued, 3 > 2 adds a third thread. Work needs
    // the mutex first, so entry is assigned before it can be erased.
    if (queue_.size() + running_ > threads_.size()) {
      const auto entry = threads_.emplace(threads_.end());
      *entry = std::thread([self = shared_from_this(), entry] { self->Work(entry); });
    }
    has_work_.notify_one();
    return true;
  }

  void Stop() {
    timekeeper_.Stop();
    const bool inside = CurrentActivity() == this;
    std::unique_lock lock(mutex_);
    stopped_ = true;
    has_work_.notify_all();
    SignalIfDrained();
    std::list<std::thread> threads = std::exchange(threads_, {});
    lock.unlock();

    // A task of this pool that stops it would wait here for its own end.
    if (!inside) drained_.Wait();
    for (std::thread& thread : threads) inside ? thread.detach() : thread.join();
  }

  std::optional<TimePoint> IdleUntil(TimePoint) override {
    std::lock_guard lock(mutex_);
    if (!queue_.empty() || std::cmp_greater(running_, blocked_threads.load())) return std::nullopt;
    return TimePoint::max();
  }

 private:
  static constexpr std::chrono::seconds kIdleLifetime{10};

  void Work(std::list<std::thread>::iterator entry) {
    SetCurrentThreadName(name_);
    SetCurrentActivity(this);
    std::unique_lock lock(mutex_);
    // Queued tasks are still taken after a stop. The loop ends when the wait times out, or when
    // the pool has stopped and the queue is empty.
    while (has_work_.wait_for(lock, kIdleLifetime, [this] { return stopped_ || !queue_.empty(); }) && !queue_.empty()) {
      Task task = std::move(queue_.front());
      queue_.pop_front();
      ++running_;
      lock.unlock();
      // The task and what it captured are destroyed here, without the lock and while it still
      // counts as running.
      std::exchange(task, nullptr)();
      lock.lock();
      --running_;
      SignalIfDrained();
      NoteActivityChange();
    }
    SetCurrentActivity(nullptr);
    // Stop has taken the thread list and joins or detaches; entry is no longer this thread's to
    // erase.
    if (stopped_) return;
    entry->detach();
    threads_.erase(entry);
  }

  void SignalIfDrained() {
    if (stopped_ && queue_.empty() && running_ == 0) drained_.Signal();
  }

  const std::string name_;
  Thread timekeeper_;
  Event drained_;

  std::mutex mutex_;
  std::condition_variable has_work_;
  std::deque<Task> queue_;
  std::list<std::thread> threads_;
  size_t running_ = 0;
  std::atomic<bool> stopped_ = false;

  Registration registration_{*this};
};

class ThreadPool::SerialQueue final : public Runner {
 public:
  SerialQueue(std::string name, std::shared_ptr<Workers> workers)
      : Runner(std::move(name)), workers_(std::move(workers)) {}

  bool Post(Task task) override {
    std::lock_guard lock(mutex_);
    if (workers_->stopped()) return false;
    // Posted with the mutex held, so Drain cannot look before the task is pushed. The captured
    // self keeps the queue alive until Drain ends.
    if (!draining_) draining_ = workers_->Post([this, self = shared_from_this()] { Drain(); });
    if (draining_) queue_.push_back(std::move(task));
    return draining_;
  }

 private:
  std::shared_ptr<Loop> loop() override { return workers_->timekeeper(); }

  void Drain() {
    const ScopedCurrentRunner current(*this);
    while (const Task task = TakeNext()) task();
  }

  Task TakeNext() {
    std::lock_guard lock(mutex_);
    // Cleared under the same lock as the check for emptiness: a later Post then starts a new
    // Drain, and no task is left behind.
    draining_ = !queue_.empty();
    if (!draining_) return nullptr;
    Task task = std::move(queue_.front());
    queue_.pop_front();
    return task;
  }

  const std::shared_ptr<Workers> workers_;
  std::mutex mutex_;
  std::deque<Task> queue_;
  bool draining_ = false;
};

struct ThreadPool::State {
  std::shared_ptr<Workers> Current() {
    std::lock_guard lock(mutex);
    return workers;
  }

  std::string name;
  std::mutex mutex;
  std::shared_ptr<Workers> workers;
};

ThreadPool::ThreadPool(std::string name) : state_(std::make_unique<State>()) {
  state_->name = std::move(name);
  Start();
}

ThreadPool::~ThreadPool() { Stop(); }

RunnerPtr ThreadPool::CreateSerialQueue(std::string name) {
  return std::make_shared<SerialQueue>(std::move(name), state_->Current());
}

bool ThreadPool::Post(Task task) { return state_->Current()->Post(std::move(task)); }

void ThreadPool::Stop() { state_->Current()->Stop(); }

void ThreadPool::Start() {
  std::lock_guard lock(state_->mutex);
  if (!state_->workers || state_->workers->stopped()) state_->workers = std::make_shared<Workers>(state_->name);
}

namespace {

// Never destroyed: the process must not wait at its exit for whatever blocks in the background.
ThreadPool& BackgroundPool() {
  static ThreadPool& pool = *new ThreadPool("background");
  return pool;
}

}  // namespace

RunnerPtr CreateSerialQueue(std::string name) { return BackgroundPool().CreateSerialQueue(std::move(name)); }
void PostInBackground(Task task) { BackgroundPool().Post(std::move(task)); }

}  // namespace platform::task
