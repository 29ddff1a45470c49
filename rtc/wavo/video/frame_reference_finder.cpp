#include "rtc/wavo/video/frame_reference_finder.h"

#include "rtc/wavo/loggable.h"

namespace wavo {
namespace {

constexpr size_t kMaxStashed = 51;
constexpr size_t kMaxReleased = 201;
// Normally ClearTo keeps the history short, but only while frames are being shown.
constexpr size_t kMaxHistory = 1000;
constexpr int kMaxTooOldInARow = 40;
constexpr int kMaxUnreleasedInARow = 20;

}  // namespace

void FrameReferenceFinder::ManageFrame(std::unique_ptr<VideoFrame> frame) {
  if (frame->gop_index == 0) {
    if (log_throttle_.ShouldGo()) WAVO_LOG(kError, "GOP index must be in range of 1 to 255.");
    return;
  }
  Unwrap(*frame);
  if (IsTooOld(*frame)) return;
  FollowSender(*frame);
  RequestKeyFrameIfStuck(*frame);

  const Decision decision = ManageFrameInternal(*frame);
  if (decision == Decision::kRelease) {
    unreleased_in_a_row_ = 0;
    got_key_frame_ |= frame->frame_type == VideoFrameType::kIdr;
    MarkReleased(*frame);
    client_->OnCompleteFrame(std::move(frame));
    RetryStashedFrames();
  } else if (decision == Decision::kWait) {
    if (stash_.size() >= kMaxStashed) stash_.pop_back();
    stash_.push_front(std::move(frame));
  }
}

void FrameReferenceFinder::Unwrap(VideoFrame& frame) {
  frame.unwrapped_frame_index = index_unwrapper_.Unwrap(frame.gop_index << 8 | frame.frame_index);
  frame.unwrapped_pts = pts_unwrapper_.Unwrap(frame.pts);
}

bool FrameReferenceFinder::IsTooOld(const VideoFrame& frame) {
  if (frame.unwrapped_frame_index > rendering_index_) {
    too_old_in_a_row_ = 0;
    return false;
  }
  if (++too_old_in_a_row_ > kMaxTooOldInARow) {
    WAVO_LOG(kWarning, "{}Received frame's frameindex is smaller than current rendering frameindex.", id_);
    Reset();
  }
  return true;
}

bool FrameReferenceFinder::ContradictsHistory(const VideoFrame& frame) const {
  const auto later = pts_by_index_.upper_bound(frame.unwrapped_frame_index);
  auto witness = later;
  if (later == pts_by_index_.end() || later->second >= frame.unwrapped_pts) {
    if (later == pts_by_index_.begin() || (--witness)->second <= frame.unwrapped_pts) return false;
  }
  WAVO_LOG(kWarning,
           "{}Frame index and pts wrap around inconsistently [{}, {}]->[{}, {}]. Remote peer may have been restarted",
           id_, witness->first, witness->second, frame.unwrapped_frame_index, frame.unwrapped_pts);
  return true;
}

// Starts afresh when the sender has, or has changed how it picks references.
void FrameReferenceFinder::FollowSender(VideoFrame& frame) {
  const bool in_pts_order = frame.frame_type != VideoFrameType::kTransportP;
  const bool restarted = in_pts_order && ContradictsHistory(frame);
  const bool rps = IsRpsProfile(frame.profile);
  if (rps != rps_) WAVO_LOG(kInfo, "{}Switch rps from {} to {}", id_, rps_, rps);
  if (restarted || rps != rps_) {
    Reset();
    rps_ = rps;
    // Its successors will look for it under the new numbering.
    Unwrap(frame);
  }
  if (!in_pts_order) return;
  pts_by_index_[frame.unwrapped_frame_index] = frame.unwrapped_pts;
  if (pts_by_index_.size() > kMaxHistory) pts_by_index_.erase(pts_by_index_.begin());
}

void FrameReferenceFinder::RequestKeyFrameIfStuck(const VideoFrame& frame) {
  if (!got_key_frame_ && frame.frame_type != VideoFrameType::kIdr) requester_->RequestKeyFrame();
  if (++unreleased_in_a_row_ <= kMaxUnreleasedInARow) return;
  requester_->RequestKeyFrame();
  if (log_throttle_.ShouldGo()) {
    WAVO_LOG(kWarning, "{}Continuous stashed frames reach threshold, to request key frame now", id_);
  }
}

FrameReferenceFinder::Decision FrameReferenceFinder::ManageFrameInternal(const VideoFrame& frame) {
  const uint8_t distance = frame.frame_index - frame.ref_frame_index;
  if (distance != 0 && IsKeyFrame(frame.frame_type)) {
    WAVO_LOG(kWarning, "{}Reference distance of key frame must be 0. (frame index:{}, reference frame index:{})", id_,
             frame.frame_index, frame.ref_frame_index);
    return Decision::kDrop;
  }
  if (distance != 0 && !released_.contains(frame.unwrapped_frame_index - distance)) return Decision::kWait;
  reference_distance_ = rps_ ? distance : 0;
  return Decision::kRelease;
}

void FrameReferenceFinder::MarkReleased(const VideoFrame& frame) {
  if (released_.size() >= kMaxReleased) released_.erase(released_.begin());
  released_.insert(frame.unwrapped_frame_index);
  HandleRpsAck(frame.unwrapped_frame_index, frame.gop_index, frame.frame_index);
}

// The client gets the frames only after each pass, since it may clear the stash in its call.
void FrameReferenceFinder::RetryStashedFrames() {
  while (!stash_.empty()) {
    std::vector<std::unique_ptr<VideoFrame>> ready;
    for (std::unique_ptr<VideoFrame>& frame : stash_) {
      if (ManageFrameInternal(*frame) != Decision::kRelease) continue;
      MarkReleased(*frame);
      ready.push_back(std::move(frame));
    }
    if (ready.empty()) return;
    std::erase(stash_, nullptr);
    for (std::unique_ptr<VideoFrame>& frame : ready) client_->OnCompleteFrame(std::move(frame));
  }
}

void FrameReferenceFinder::HandleRpsAck(int64_t index, int gop_index, int frame_index) {
  if (!rps_) return;
  uint16_t map = 0;
  for (int back = 0; back < 16; ++back) map = map << 1 | released_.contains(index - back);
  client_->SendRpsAck(gop_index, frame_index, 1, map);
}

int FrameReferenceFinder::ClearTo(int64_t index) {
  rendering_index_ = index;
  pts_by_index_.erase(pts_by_index_.begin(), pts_by_index_.upper_bound(index));
  return std::erase_if(stash_, [index](const auto& frame) { return frame->unwrapped_frame_index <= index; });
}

void FrameReferenceFinder::Reset() {
  client_->ResetChannel();
  index_unwrapper_.Reset();
  pts_unwrapper_.Reset();
  stash_.clear();
  released_.clear();
  pts_by_index_.clear();
  rendering_index_ = 0;
  unreleased_in_a_row_ = too_old_in_a_row_ = 0;
  got_key_frame_ = rps_ = false;
  log_throttle_.Reset();
}

}  // namespace wavo
