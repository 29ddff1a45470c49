#pragma once

#include <functional>

#include "rtc/video/chain/dispatch_queue.h"
#include "rtc/video/frame/frame.h"

namespace mistra::video {

// Hands frames to one queue and drops those still waiting when it falls behind. Any thread.
class VykCDroppableDispatcher {
 public:
  // Is given the number of waiting frames, under the lock; true drops them all.
  using DropTest = std::function<bool(int64_t)>;

  VykCDroppableDispatcher();

  // On the queue itself the operation runs at once, with no drop test.
  void dispatchObject(FrameRef frame, const DropTest& should_drop, std::function<void(FrameRef)> operation,
                      const VykCDispatchQueue& queue);
  int64_t cacheCount() const;

 private:
  struct Cache;
  const std::shared_ptr<Cache> cache_;
};

}  // namespace mistra::video
