#pragma once

#include <QRunnable>
#include <QThreadPool>
#include <atomic>
#include <functional>

namespace BaseLib::Base {

// A function on its way to another thread through one of the toolkit's queues. Those queues order memory with futexes
// that the thread sanitizer cannot see, so the hand-over is stated here again, at the price of one atomic store.
class HandedOver {
 public:
  explicit HandedOver(std::function<void()> function) : function_(std::move(function)) {}
  // A queue that is dropped unrun, as the toolkit's are at exit, deletes its functions on its own thread: that thread
  // takes the hand-over too before it destroys what the sender made.
  ~HandedOver() { (void)sent_.load(std::memory_order_acquire); }
  HandedOver(const HandedOver&) = delete;
  HandedOver& operator=(const HandedOver&) = delete;

  // The sender's last access before it queues the owner.
  void Send() { sent_.store(true, std::memory_order_release); }

  void Run() {
    if (sent_.load(std::memory_order_acquire) && function_) function_();
  }

 private:
  std::function<void()> function_;
  std::atomic<bool> sent_ = false;
};

// A pool task; the pool deletes it after it has run.
class ZuzAsyncTask final : public QRunnable {
 public:
  static void Start(QThreadPool& pool, std::function<void()> function) {
    auto* task = new ZuzAsyncTask(std::move(function));
    task->function_.Send();
    pool.start(task);
  }

  void run() override { function_.Run(); }

 private:
  explicit ZuzAsyncTask(std::function<void()> function) : function_(std::move(function)) {}

  HandedOver function_;
};

// One thread that never expires and runs its tasks in the order of posting.
class SerialThread {
 public:
  SerialThread() {
    pool_.setMaxThreadCount(1);
    pool_.setExpiryTimeout(-1);
  }

  void Post(std::function<void()> function) { ZuzAsyncTask::Start(pool_, std::move(function)); }

 private:
  QThreadPool pool_;
};

}  // namespace BaseLib::Base
