#pragma once

#include <memory>

#include "platform/task/runner.h"

namespace platform::task {

struct Readiness {
  bool read = false;
  bool write = false;
  bool operator==(const Readiness&) const = default;
};

// Calls back on the runner that made it, again and again for as long as a descriptor is ready for what is watched. An
// error or a hang-up counts as ready. Destroy it on that runner, in its own callback if need be, and before the
// descriptor is closed. A descriptor can have only one watcher.
class DescriptorWatcher {
 public:
  using Callback = UniqueFunction<void(Readiness)>;

  DescriptorWatcher(int fd, Readiness watched, Callback on_ready);
  DescriptorWatcher(const DescriptorWatcher&) = delete;
  DescriptorWatcher& operator=(const DescriptorWatcher&) = delete;
  ~DescriptorWatcher();

  void Watch(Readiness watched);

 private:
  class State;
  std::shared_ptr<State> state_;
};

}  // namespace platform::task
