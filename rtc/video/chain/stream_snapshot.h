#pragma once

#include <map>

#include "rtc/video/chain/bindable.h"
#include "rtc/video/chain/dispatch_queue.h"

namespace mistra::video {

// Is given null when there is no picture.
using SnapshotCompletion = std::function<void(ImageRef)>;

// Answers requests with the next pixel buffer that passes. It moves the chain onto its queue.
class VykCVideoStreamSnapshot final : public VykCVideoBindableObject {
 public:
  explicit VykCVideoStreamSnapshot(VykCDispatchQueue queue) : queue_(std::move(queue)) {}

  void processVideoFrame(FrameRef frame, FrameCompletion complete) override;
  // Any thread. The answer comes on the main queue, after a second at the latest.
  void addSnapshotBlocks(SnapshotCompletion request);

 private:
  void callbackSnapshotIfNeeded(const PixelBuffer* buffer);
  void callbackNilOnTimeout(uint64_t id);

  const VykCDispatchQueue queue_;
  std::map<uint64_t, SnapshotCompletion> requests_;
  uint64_t next_id_ = 0;
};

}  // namespace mistra::video
