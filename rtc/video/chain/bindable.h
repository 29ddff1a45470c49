#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "rtc/video/frame/frame.h"

namespace mistra::video {

class VykIVideoBindable;
using BindableRef = std::shared_ptr<VykIVideoBindable>;
// Each call is one output of a stage: a frame or an error.
using FrameCompletion = std::function<void(FrameRef, MaybeError)>;

// A stage of a chain, always owned by a shared pointer. The chain itself never changes threads.
class VykIVideoBindable : public std::enable_shared_from_this<VykIVideoBindable> {
 public:
  virtual ~VykIVideoBindable() = default;

  // Returns `next`, or this stage when there is none, so that absent stages drop out of a->bindTo(b)->bindTo(c).
  // Results in flight go to the stage that is next when they complete.
  virtual BindableRef bindTo(BindableRef next);
  virtual void processVideoFrameResult(const VykCVideoFrameResult& result) = 0;

  BindableRef nextBindable() const;
  std::string tag() const;
  void setTag(std::string tag);

 protected:
  void forward(const VykCVideoFrameResult& result) const;

  template <class Self>
  static std::shared_ptr<Self> retain(Self* self) {
    return {self->shared_from_this(), self};
  }

 private:
  mutable std::mutex mutex_;
  BindableRef next_;
  std::string tag_;
};

// A stage that works on frames; errors pass it untouched.
class VykCVideoBindableObject : public VykIVideoBindable {
 public:
  void processVideoFrameResult(const VykCVideoFrameResult& result) override;
  // May complete later, on any thread, and any number of times.
  virtual void processVideoFrame(FrameRef frame, FrameCompletion complete) = 0;
};

class VykCDummyFilter final : public VykCVideoBindableObject {
 public:
  void processVideoFrame(FrameRef frame, FrameCompletion complete) override { complete(std::move(frame), {}); }
};

// Wraps an inner chain, built as setTail(head()->bindTo(a)->bindTo(b)). Changed only on its owner's queue.
class VykCVideoBindableSerialGroup : public VykIVideoBindable {
 public:
  BindableRef bindTo(BindableRef next) override;
  void processVideoFrameResult(const VykCVideoFrameResult& result) override { head_->processVideoFrameResult(result); }

  const BindableRef& head() const { return head_; }
  const BindableRef& tail() const { return tail_; }
  // Null empties the group.
  void setTail(BindableRef tail);

 private:
  const BindableRef head_ = std::make_shared<VykCDummyFilter>();
  BindableRef tail_ = head_;
};

// Hands each result to all its filters, whose outputs all go to the next stage. Used only on its owner's queue.
class VykCVideoBindableParallelGroup : public VykIVideoBindable {
 public:
  explicit VykCVideoBindableParallelGroup(std::vector<BindableRef> filters = {}) : filters_(std::move(filters)) {}

  BindableRef bindTo(BindableRef next) override;
  void processVideoFrameResult(const VykCVideoFrameResult& result) override;

  void addFilter(const BindableRef& filter);
  void removeFilter(BindableRef filter);
  const std::vector<BindableRef>& filters() const { return filters_; }

 private:
  std::vector<BindableRef> filters_;
};

// Called on the thread that delivered the result.
class VykCVideoResultHandlerDelegate {
 public:
  virtual ~VykCVideoResultHandlerDelegate() = default;
  virtual void resultHandlerOnError(const VideoError&) {}
  virtual void resultHandlerDidProcessVideoFrame(const FrameRef&) {}
};

// The end of a chain.
class VykCVideoResultHandler final : public VykIVideoBindable {
 public:
  explicit VykCVideoResultHandler(std::weak_ptr<VykCVideoResultHandlerDelegate> delegate)
      : delegate_(std::move(delegate)) {}

  BindableRef bindTo(BindableRef next) override;
  void processVideoFrameResult(const VykCVideoFrameResult& result) override;

 private:
  const std::weak_ptr<VykCVideoResultHandlerDelegate> delegate_;
};

}  // namespace mistra::video
