/*
 * Queues frames in order of arrival with a running total of their bytes, and thins them out on
 * demand. Trim looks for the newest key frame and drops from what precedes it; without one, the
 * oldest go, or nothing for a screen. Frames leave through Take or Clear, which keep the total in
 * step.
 */
#include "rtc/wavo/local/frame_cache.h"

namespace wavo {

void FrameCache::Push(std::unique_ptr<VideoFrame> frame) {
  bytes_ += frame->data.size();
  frames_.push_back(std::move(frame));
}

std::unique_ptr<VideoFrame> FrameCache::Pop() { return frames_.empty() ? nullptr : Take(0); }

void FrameCache::Clear() {
  frames_.clear();
  bytes_ = 0;
}

std::unique_ptr<VideoFrame> FrameCache::Take(size_t index) {
  std::unique_ptr<VideoFrame> frame = std::move(frames_[index]);
  frames_.erase(frames_.begin() + index);
  bytes_ -= frame->data.size();
  return frame;
}

FrameCache::Dropped FrameCache::Trim(size_t target_bytes, uint32_t max_delay_ms) {
  constexpr size_t kHopelessBacklog = 16;
  if (bytes_ <= target_bytes || span_ms() <= max_delay_ms) return {};
  const size_t before = size();
  // One past the newest key frame, or 0 when there is none.
  size_t past_key_frame = size();
  while (past_key_frame > 0 && !IsIdr(past_key_frame - 1)) --past_key_frame;

  bool needs_key_frame;
  if (past_key_frame == 0) {
    needs_key_frame = TrimWithoutKeyFrame(target_bytes);
  } else {
    TrimBefore(past_key_frame - 1, target_bytes);
    // Still over the target here means that everything before the key frame is already gone.
    needs_key_frame = bytes_ > target_bytes && size() >= kHopelessBacklog;
  }
  return {before - size(), needs_key_frame};
}

bool FrameCache::TrimWithoutKeyFrame(size_t target_bytes) {
  constexpr size_t kLongestScreenBacklog = 10;
  // A screen loses nothing here; from 11 frames on it asks for a key frame.
  if (is_screen_) return size() > kLongestScreenBacklog;
  while (bytes_ > target_bytes) Take(0);
  return true;
}

// The newest go first, since nothing that stays refers to them; key frames go last.
void FrameCache::TrimBefore(size_t key_frame, size_t target_bytes) {
  for (size_t index = key_frame; index-- > 0 && bytes_ > target_bytes;) {
    if (IsIdr(index)) continue;
    Take(index);
    // Each removal in front of the key frame moves it one place down.
    --key_frame;
  }
  while (key_frame > 0 && bytes_ > target_bytes) Take(--key_frame);
}

}  // namespace wavo
