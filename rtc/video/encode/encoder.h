#pragma once

#include "platform/task/clock.h"
#include "rtc/video/chain/bindable.h"
#include "rtc/video/chain/droppable_dispatcher.h"
#include "rtc/video/encode/encode_config.h"

namespace mistra::video {

// What an encoder tells its controller, on the producer queue.
class VykIVideoEncoderDelegate {
 public:
  virtual ~VykIVideoEncoderDelegate() = default;
  // True when another encoder has taken over; the error then goes no further.
  virtual bool notifyError() = 0;
  virtual void setRpsIDRFramerate(int frame_rate, bool is_rps_idr) = 0;
};

// A stage that encodes pixel buffers on a queue of its own. It is called, and answers, on the producer queue; once it
// is unbound it answers no more.
class VykIVideoEncoderInterface : public VykCVideoBindableObject {
 public:
  using ConfigRef = std::shared_ptr<const VykCVideoEncodeConfig>;

  VykIVideoEncoderInterface(ConfigRef config, std::weak_ptr<VykIVideoEncoderDelegate> delegate)
      : config_(*config), live_config_(std::move(config)), delegate_(std::move(delegate)) {}

  // A backlog is dropped, except in transcoding mode, where the caller waits.
  void processVideoFrame(FrameRef frame, FrameCompletion complete) final;
  void requestKeyFrame();
  virtual void setRPSRefBitmap(uint32_t /*frame_index*/, uint16_t /*bitmap*/) {}
  virtual uint64_t features() const = 0;

 protected:
  struct Output {
    std::vector<std::unique_ptr<VideoFrame>> frames;
    MaybeError error;
  };

  // All of these are for the encoder's queue.
  virtual Output Encode(const VykCVideoFrame& frame, bool force_key_frame) = 0;
  virtual void OnKeyFrameRequest();
  void TellDelegate(std::function<void(VykIVideoEncoderDelegate&)> message);

  const VykCDispatchQueue queue_ = VykCDispatchQueue::createEncodeQueue();
  VykCVideoEncodeConfig config_;  // As it was when the latest frame came.

 private:
  void Process(const VykCVideoFrame& frame, const FrameCompletion& complete);

  const ConfigRef live_config_;
  const std::weak_ptr<VykIVideoEncoderDelegate> delegate_;
  VykCDroppableDispatcher dispatcher_;
  bool next_key_frame_ = false;
  platform::task::TimePoint last_idr_time_;
};
using EncoderRef = std::shared_ptr<VykIVideoEncoderInterface>;

EncoderRef CreateHardwareEncoder(VideoCodec codec, VykIVideoEncoderInterface::ConfigRef config,
                                 std::weak_ptr<VykIVideoEncoderDelegate> delegate);
EncoderRef CreateSoftwareEncoder(VykIVideoEncoderInterface::ConfigRef config,
                                 std::weak_ptr<VykIVideoEncoderDelegate> delegate);

}  // namespace mistra::video
