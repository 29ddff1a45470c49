#pragma once

#include <deque>
#include <memory>

#include "rtc/wavo/video/wire_codes.h"

namespace wavo {

// The frames that wait for a pacer, and the choice of which to give up when there are too many. One thread at a time.
class FrameCache {
 public:
  struct Dropped {
    size_t frames = 0;
    bool needs_key_frame = false;
  };

  // A screen's frames are too dear to drop one by one: it would rather stop taking new ones.
  explicit FrameCache(bool is_screen) : is_screen_(is_screen) {}

  void Push(std::unique_ptr<VideoFrame> frame);
  // The oldest; null when there is none.
  std::unique_ptr<VideoFrame> Pop();
  void Clear();
  // Acts only when both limits are exceeded.
  Dropped Trim(size_t target_bytes, uint32_t max_delay_ms);

  size_t size() const { return frames_.size(); }
  size_t bytes() const { return bytes_; }
  uint32_t span_ms() const { return frames_.empty() ? 0 : frames_.back()->pts - frames_.front()->pts; }

 private:
  bool TrimWithoutKeyFrame(size_t target_bytes);
  void TrimBefore(size_t key_frame, size_t target_bytes);
  std::unique_ptr<VideoFrame> Take(size_t index);
  bool IsIdr(size_t index) const { return frames_[index]->frame_type == VideoFrameType::kIdr; }

  const bool is_screen_;
  std::deque<std::unique_ptr<VideoFrame>> frames_;
  size_t bytes_ = 0;
};

}  // namespace wavo
