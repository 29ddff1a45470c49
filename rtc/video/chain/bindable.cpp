#include "rtc/video/chain/bindable.h"

#include <algorithm>
#include <utility>

#include "rtc/mistra_base/log/log.h"

namespace mistra::video {

BindableRef VykIVideoBindable::bindTo(BindableRef next) {
  BindableRef previous;  // May end here, which must not happen under the lock.
  std::lock_guard lock(mutex_);
  previous = std::exchange(next_, next);
  return next ? next : shared_from_this();
}

BindableRef VykIVideoBindable::nextBindable() const {
  std::lock_guard lock(mutex_);
  return next_;
}

std::string VykIVideoBindable::tag() const {
  std::lock_guard lock(mutex_);
  return tag_;
}

void VykIVideoBindable::setTag(std::string tag) {
  std::lock_guard lock(mutex_);
  tag_ = std::move(tag);
}

void VykIVideoBindable::forward(const VykCVideoFrameResult& result) const {
  if (const auto next = nextBindable()) next->processVideoFrameResult(result);
}

void VykCVideoBindableObject::processVideoFrameResult(const VykCVideoFrameResult& result) {
  if (result.error) return forward(result);
  if (!result.videoFrame) return;
  processVideoFrame(result.videoFrame, [weak = std::weak_ptr(retain(this))](FrameRef frame, MaybeError error) {
    if (const auto self = weak.lock()) self->forward({std::move(frame), error});
  });
}

BindableRef VykCVideoBindableSerialGroup::bindTo(BindableRef next) {
  tail_->bindTo(next);
  return VykIVideoBindable::bindTo(std::move(next));
}

void VykCVideoBindableSerialGroup::setTail(BindableRef tail) {
  tail_ = tail ? std::move(tail) : head_;
  tail_->bindTo(nextBindable());
}

BindableRef VykCVideoBindableParallelGroup::bindTo(BindableRef next) {
  for (const auto& filter : filters_) filter->bindTo(next);
  return VykIVideoBindable::bindTo(std::move(next));
}

void VykCVideoBindableParallelGroup::processVideoFrameResult(const VykCVideoFrameResult& result) {
  if (filters_.empty()) return forward(result);
  for (const auto& filter : std::vector(filters_)) filter->processVideoFrameResult(result);
}

void VykCVideoBindableParallelGroup::addFilter(const BindableRef& filter) {
  if (!filter || std::ranges::count(filters_, filter) > 0) return;
  filters_.push_back(filter);
  filter->bindTo(nextBindable());
}

void VykCVideoBindableParallelGroup::removeFilter(BindableRef filter) {
  if (std::erase(filters_, filter) > 0) filter->bindTo(nullptr);
}

BindableRef VykCVideoResultHandler::bindTo(BindableRef) {
  MISTRA_LOG(kError, "VykCVideoResultHander SHOULD NOT bind to any other processor");
  return nullptr;
}

void VykCVideoResultHandler::processVideoFrameResult(const VykCVideoFrameResult& result) {
  const auto delegate = delegate_.lock();
  if (!delegate) return;
  if (result.error) {
    delegate->resultHandlerOnError(*result.error);
  } else if (result.videoFrame) {
    delegate->resultHandlerDidProcessVideoFrame(result.videoFrame);
  }
}

}  // namespace mistra::video
