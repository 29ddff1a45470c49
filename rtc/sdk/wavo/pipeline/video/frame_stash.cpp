#include "rtc/sdk/wavo/pipeline/video/frame_stash.h"

namespace mistra::wavo {
namespace {

constexpr uint64_t kMaxSpanMs = 1500;

}  // namespace

bool FrameStash::Add(std::unique_ptr<video::VideoFrame> frame) {
  if (frame->frame_type == video::VideoFrameType::kIdr || frame->frame_type == video::VideoFrameType::kI) Clear();
  if (!frames_.empty() && frame->pts > frames_.front()->pts + kMaxSpanMs) {
    Clear();
    return false;
  }
  frames_.push_back(std::move(frame));
  return true;
}

void FrameStash::SendTo(::wavo::LocalChannel& channel) {
  for (auto& frame : frames_) channel.SendFrame(std::move(frame));
  Clear();
}

}  // namespace mistra::wavo
