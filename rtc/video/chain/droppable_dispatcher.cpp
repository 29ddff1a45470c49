#include "rtc/video/chain/droppable_dispatcher.h"

#include <map>
#include <mutex>

namespace mistra::video {

// Tasks hold only a ticket, so a dropped frame is freed at once and costs the queue nothing.
struct VykCDroppableDispatcher::Cache {
  FrameRef Take(uint64_t ticket) {
    std::lock_guard lock(mutex);
    auto entry = frames.extract(ticket);
    return entry ? std::move(entry.mapped()) : nullptr;
  }

  std::mutex mutex;
  std::map<uint64_t, FrameRef> frames;
  uint64_t next_ticket = 0;
};

VykCDroppableDispatcher::VykCDroppableDispatcher() : cache_(std::make_shared<Cache>()) {}

void VykCDroppableDispatcher::dispatchObject(FrameRef frame, const DropTest& should_drop,
                                             std::function<void(FrameRef)> operation, const VykCDispatchQueue& queue) {
  if (!frame) return;
  if (queue.isInQueue()) return operation(std::move(frame));

  std::lock_guard lock(cache_->mutex);
  if (should_drop(cache_->frames.size())) cache_->frames.clear();
  const uint64_t ticket = cache_->next_ticket++;
  cache_->frames.emplace(ticket, std::move(frame));
  queue.forceAsync([cache = cache_, ticket, operation = std::move(operation)] {
    if (auto waiting = cache->Take(ticket)) operation(std::move(waiting));
  });
}

int64_t VykCDroppableDispatcher::cacheCount() const {
  std::lock_guard lock(cache_->mutex);
  return cache_->frames.size();
}

}  // namespace mistra::video
