/*
 * Sends a copy of the configured picture as an IDR frame at each due time, stamped with that time
 * and not with the moment the timer fired.
 */
#include "rtc/wavo/muted/muted_video_producer.h"

#include <algorithm>

namespace wavo {

using namespace std::chrono_literals;

void MutedVideoProducer::Start(const VideoMuteSettings& settings) {
  settings_ = settings;
  if (timer_.IsRunning()) return;
  start_ = next_due_ = task::Now();
  ScheduleNextFrame();
}

void MutedVideoProducer::ScheduleNextFrame() {
  // The clamp rules out a division by zero and a zero interval. Whole milliseconds: 15 frames a
  // second give 66 ms, 5000 give 1 ms.
  next_due_ += 1000ms / std::clamp(settings_.frame_rate, 1, 1000);
  timer_.Start(next_due_ - task::Now(), [this] { ProduceOneFrame(); });
}

void MutedVideoProducer::ProduceOneFrame() {
  auto frame = std::make_unique<VideoFrame>(settings_.picture);
  frame->pts = frame->dts = settings_.base_pts + (next_due_ - start_) / 1ms;
  frame->frame_type = VideoFrameType::kIdr;
  frame->ref_distance = 0;
  ScheduleNextFrame();
  client_->OnMutedVideoFrame(std::move(frame));
}

}  // namespace wavo
