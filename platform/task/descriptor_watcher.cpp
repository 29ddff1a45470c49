#include "platform/task/descriptor_watcher.h"

#include <stdexcept>

#include "platform/task/internal/loop.h"

namespace platform::task {

// Used on the runner alone. Where another thread's loop watches for it, that loop reports once and is then told to go
// on, so that it does not spin while the report waits in the runner's queue.
class DescriptorWatcher::State : public std::enable_shared_from_this<State> {
 public:
  State(int fd, RunnerPtr runner, std::shared_ptr<Loop> loop, Callback on_ready)
      : fd_(fd), runner_(std::move(runner)), loop_(std::move(loop)), on_ready_(std::move(on_ready)) {}

  void Open() {
    const auto report = [weak = weak_from_this()](Readiness ready) {
      if (const auto self = weak.lock()) self->Report(ready);
    };
    if (IsRelayed()) {
      id_ = loop_->AddWatch(BindToRunner(runner_, report));
    } else {
      id_ = loop_->AddWatch(report);
    }
  }

  void Watch(Readiness watched) {
    if (std::exchange(watched_, watched) != watched) Arm();
  }

  void Close() {
    watched_ = {};
    loop_->RemoveWatch(id_, fd_);
  }

 private:
  bool IsRelayed() const { return loop_ != runner_; }
  void Arm() { loop_->SetWatch(id_, fd_, watched_, IsRelayed()); }

  void Report(Readiness ready) {
    ready = {.read = ready.read && watched_.read, .write = ready.write && watched_.write};
    if (ready != Readiness{}) on_ready_(ready);
    if (IsRelayed() && watched_ != Readiness{}) Arm();
  }

  const int fd_;
  const RunnerPtr runner_;
  const std::shared_ptr<Loop> loop_;
  const Callback on_ready_;
  Loop::WatchId id_ = 0;
  Readiness watched_;
};

DescriptorWatcher::DescriptorWatcher(int fd, Readiness watched, Callback on_ready) {
  const RunnerPtr runner = CurrentRunner();
  if (!runner) throw std::logic_error("a descriptor can only be watched from a runner");
  state_ = std::make_shared<State>(fd, runner, runner->loop(), std::move(on_ready));
  state_->Open();
  state_->Watch(watched);
}

DescriptorWatcher::~DescriptorWatcher() { state_->Close(); }

void DescriptorWatcher::Watch(Readiness watched) { state_->Watch(watched); }

}  // namespace platform::task
