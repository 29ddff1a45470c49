#pragma once

#include <deque>
#include <functional>

#include "platform/task/timer.h"
#include "rtc/video/chain/dispatch_queue.h"

namespace mistra::video {

// Lets buffered objects out one per tick, on a queue. Owned by a shared pointer; any thread.
template <class Object>
class VykCTimedOutput : public std::enable_shared_from_this<VykCTimedOutput<Object>> {
 public:
  using Ref = std::shared_ptr<Object>;
  using Delegate = std::function<void(Ref)>;

  // The interval and the cache size must be positive. With `keeps_last_object` it repeats until a newer one comes.
  VykCTimedOutput(Delegate delegate, VykCDispatchQueue queue, double interval_ms, size_t cache_size,
                  bool keeps_last_object)
      : delegate_(std::move(delegate)),
        queue_(std::move(queue)),
        interval_ms_(interval_ms),
        cache_size_(cache_size),
        keeps_last_object_(keeps_last_object) {}

  // The first tick is now.
  void start() {
    OnQueue([this] {
      if (!timer_.IsRunning()) Arm();
    });
  }

  void stop() {
    OnQueue([this] {
      if (timer_.IsRunning()) buffer_.clear();
      timer_.Stop();
    });
  }

  void setInterval(double interval_ms) {
    OnQueue([this, interval_ms] {
      if (interval_ms == interval_ms_ || !(interval_ms > 0)) return;
      interval_ms_ = interval_ms;
      if (timer_.IsRunning()) Arm();
    });
  }

  // A full buffer loses its oldest object, also to null.
  void pushObject(Ref object) {
    OnQueue([this, object = std::move(object)] {
      if (!buffer_.empty() && buffer_.size() >= cache_size_) buffer_.pop_front();
      if (object) buffer_.push_back(object);
    });
  }

 private:
  void OnQueue(auto task) {
    queue_.runOnQueueOrAsync([self = this->shared_from_this(), task = std::move(task)] { task(); });
  }

  void Arm() {
    const auto tick = [weak = this->weak_from_this()] {
      if (const auto self = weak.lock()) self->outputObject();
    };
    timer_.StartRepeating(
        std::chrono::ceil<platform::task::Duration>(std::chrono::duration<double, std::milli>(interval_ms_)), tick);
    queue_.forceAsync(tick);
  }

  void outputObject() {
    if (buffer_.empty() || !timer_.IsRunning()) return;
    Ref object = buffer_.front();
    if (buffer_.size() > 1 || !keeps_last_object_) buffer_.pop_front();
    delegate_(std::move(object));
  }

  const Delegate delegate_;
  const VykCDispatchQueue queue_;
  double interval_ms_;
  const size_t cache_size_;
  const bool keeps_last_object_;
  std::deque<Ref> buffer_;
  platform::task::Timer timer_{queue_.queue()};
};

}  // namespace mistra::video
