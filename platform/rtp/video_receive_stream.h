#pragma once

#include <memory>

#include "platform/rtp/flexfec_receive_stream.h"
#include "platform/rtp/video_frame_buffer.h"
#include "platform/task/timer.h"

namespace platform::rtp {

// One received video stream: repairs losses, rebuilds whole frames and hands them to its sink; reports, and asks for a
// key frame when a loss cannot be repaired. Network thread.
class VideoReceiveStream : public MediaReceiveStream {
 public:
  struct Config {
    ReceiveConfig rtp;
    std::vector<Codec> codecs;
  };
  struct Stats {
    uint32_t rtt_ms = 0;
    uint32_t gop = 0;            // Frames in the last whole group of pictures.
    uint32_t receive_bytes = 0;  // Since the previous call.
    uint32_t receive_kbps = 0;
    uint32_t receive_fps = 0;   // Frames whose packets arrived.
    uint32_t callback_fps = 0;  // Frames handed on.
    int64_t pts_ms = 0;         // Of the last frame handed on.
    uint32_t key_frame_requests = 0;
  };

  explicit VideoReceiveStream(const Config& config);
  ~VideoReceiveStream() override;

  void Start();
  void Stop();
  void SetVideoSink(VideoFrameSink* sink) { sink_ = sink; }
  Stats GetStats();

  void OnRtpPacket(RtpPacket packet) override;
  void OnRtcp(const rtcp::Compound& compound) override { core_.OnRtcp(compound); }
  uint32_t remote_ssrc() const override { return core_.remote_ssrc(); }
  MediaType media_type() const override { return MediaType::kVideo; }

 private:
  void Tick();
  void Deliver(EncodedVideoFrame frame);
  void RequestKeyFrameIfWaiting(task::TimePoint now);

  const Config config_;
  ReceiveCore core_;
  std::unique_ptr<VideoFrameBuffer> buffer_;
  VideoCodecType buffer_settings_codec_ = VideoCodecType::kH264;
  VideoFrameSink* sink_ = nullptr;
  task::Timer timer_;
  task::TimePoint last_key_frame_request_{};
  uint32_t key_frame_requests_ = 0;

  // Interval counts for GetStats.
  task::TimePoint stats_since_ = task::Now();
  uint64_t bytes_at_stats_ = 0;
  uint32_t frames_received_ = 0, frames_delivered_ = 0;
  uint32_t last_timestamp_seen_ = 0;
  bool any_timestamp_seen_ = false;
  uint32_t gop_ = 0, frames_in_gop_ = 0;
  int64_t pts_ms_ = 0;
};

}  // namespace platform::rtp
