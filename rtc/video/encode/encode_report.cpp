/*
 * Hands encoded frames to the delegate after making sure that they are numbered, and keeps the
 * stream's counters in the shared config.
 */
#include "rtc/video/encode/encode_report.h"

#include "rtc/video/chain/logger.h"

namespace mistra::video {

void VykCVideoEncodeReport::onTickLog(int64_t frames, int64_t seconds) {
  VIDEO_LOG(kInfo, "[VideoEncode] - encoded {} frames in last {} seconds", frames, seconds);
}

void VykCVideoEncodeReport::onProcessFrame(const FrameRef& frame, bool is_first) {
  if (is_first) VIDEO_LOG(kInfo, "[VideoEncode] - encode first frame");
  Number(*frame->encodedData);
  if (const auto delegate = delegate_.lock()) delegate->onEncodeFrame(frame, stream_, is_first);
}

void VykCVideoEncodeReport::Number(VideoFrame& record) {
  // The coder has numbered this frame itself, so the counters follow it. The profile is tested too
  // because an RPS frame may carry GOP index 0.
  if (record.gop_index != 0 || record.profile == VideoProfile::kHighRps) {
    config_->baseGopIndex = record.gop_index;
    config_->baseFrameIndex = record.frame_index + 1;
    return;
  }
  const bool is_key_frame = record.frame_type == VideoFrameType::kIdr;
  // After GOP 4, a key frame becomes GOP 5, frame 0; the next frame is 1 and refers to 0.
  if (is_key_frame) ++config_->baseGopIndex;
  config_->baseFrameIndex = is_key_frame ? 0 : config_->baseFrameIndex + 1;
  record.gop_index = config_->baseGopIndex;
  record.frame_index = config_->baseFrameIndex;
  record.ref_frame_index = is_key_frame ? 0 : record.frame_index - 1;
}

}  // namespace mistra::video
