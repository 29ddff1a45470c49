#pragma once

#include <deque>
#include <functional>
#include <map>
#include <mutex>

#include "platform/base/descriptor.h"
#include "platform/task/descriptor_watcher.h"
#include "platform/task/internal/activity.h"
#include "platform/task/runner.h"

namespace platform::task {

// Makes `runner` what CurrentRunner returns on this thread for a while.
class ScopedCurrentRunner {
 public:
  explicit ScopedCurrentRunner(Runner& runner);
  ScopedCurrentRunner(const ScopedCurrentRunner&) = delete;
  ScopedCurrentRunner& operator=(const ScopedCurrentRunner&) = delete;
  ~ScopedCurrentRunner();

 private:
  Runner* const previous_;
};

// Tasks, delayed tasks and descriptors behind one epoll descriptor. One thread runs it; any may call the rest.
// Tasks are run and destroyed without its lock, since either may post.
class Loop final : public Runner, public Activity {
 public:
  enum class Driver {
    kOwnThread,  // Calls Run.
    kHost,       // Calls RunReady when the descriptor is readable, perhaps from inside a task.
  };
  // Orders delayed tasks by due time, then by when they were scheduled.
  using Key = std::pair<TimePoint, uint64_t>;
  using WatchId = uint64_t;

  Loop(std::string name, Driver driver);

  bool Post(Task task) override;
  std::optional<Key> Schedule(TimePoint due, Task task);
  void Unschedule(const Key& key);

  WatchId AddWatch(std::function<void(Readiness)> on_ready);
  // With `once`, it reports one time and then waits for the next call of this.
  void SetWatch(WatchId id, int fd, Readiness watched, bool once);
  void RemoveWatch(WatchId id, int fd);

  // Returns once it has been stopped and the queued tasks have run.
  void Run(const Task& on_ended);
  void RunReady();
  void Stop();
  int descriptor() const { return epoll_.get(); }

  std::optional<TimePoint> IdleUntil(TimePoint now) override;
  void OnClockReplaced() override;

 private:
  // Watch ids start above this, which stands for the loop's own two descriptors.
  static constexpr WatchId kNoWatch = 0;

  std::shared_ptr<Loop> loop() override { return std::static_pointer_cast<Loop>(shared_from_this()); }

  void Poll(bool wait);
  void RunQueued();

  // These need the lock.
  void SetBusy(bool busy);
  void QueueDueTasks();
  void ArmTimer();
  void Wake();

  const Driver driver_;
  const UniqueFd epoll_;
  const UniqueFd wake_;
  const UniqueFd timer_;

  std::mutex mutex_;
  std::deque<Task> queue_;
  std::map<Key, Task> delayed_;
  std::map<WatchId, std::function<void(Readiness)>> watches_;
  uint64_t last_id_ = kNoWatch;
  TimePoint armed_for_ = TimePoint::max();
  bool busy_ = false;
  bool woken_ = false;
  bool stopped_ = false;
  bool ended_ = false;

  Registration registration_{*this};
};

Loop& MainLoop();

}  // namespace platform::task
