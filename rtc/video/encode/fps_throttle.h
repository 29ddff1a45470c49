#pragma once

#include "rtc/video/chain/bindable.h"
#include "rtc/video/chain/timed_output.h"

namespace mistra::video {

// Thins frames to the frame rate, or to a lower one while an RPS key frame is on its way. Producer queue.
class VykCVideoEncodeFpsThrottle final : public VykCVideoBindableObject {
 public:
  explicit VykCVideoEncodeFpsThrottle(int frame_rate) : frame_rate_(frame_rate) {}

  void start() { sender_->start(); }
  void stop() { sender_->stop(); }

  void setFrameRate(int frame_rate) {
    frame_rate_ = frame_rate;
    updateSenderInterval();
  }

  // Without a rate the mode is off.
  void setIsRpsIdrMode(std::optional<int> frame_rate) {
    rps_idr_frame_rate_ = frame_rate;
    updateSenderInterval();
  }

  void processVideoFrame(FrameRef frame, FrameCompletion complete) override {
    if (frame->encodedData) return complete(std::move(frame), {});
    *complete_ = std::move(complete);
    sender_->pushObject(std::move(frame));
  }

 private:
  using Sender = VykCTimedOutput<VykCVideoFrame>;
  static constexpr size_t kWaitingFrames = 2;

  void updateSenderInterval() { sender_->setInterval(1000. / rps_idr_frame_rate_.value_or(frame_rate_)); }

  int frame_rate_;
  std::optional<int> rps_idr_frame_rate_;
  // All completions lead to the same stage, so the last one serves for every frame.
  const std::shared_ptr<FrameCompletion> complete_ = std::make_shared<FrameCompletion>();
  const std::shared_ptr<Sender> sender_ =
      std::make_shared<Sender>([complete = complete_](FrameRef frame) { (*complete)(std::move(frame), {}); },
                               VykCDispatchQueue::producerQueue(), 1000. / frame_rate_, kWaitingFrames,
                               /*keeps_last_object=*/false);
};

}  // namespace mistra::video
