/*
 * Declares the last stage of the encoding line, which reports each encoded frame to a delegate
 * that it holds weakly.
 */
#pragma once

#include "rtc/video/chain/report_base.h"
#include "rtc/video/encode/encode_config.h"

namespace mistra::video {

class VykCVideoEncodeReportDelegate {
 public:
  virtual ~VykCVideoEncodeReportDelegate() = default;
  // The frame already has its GOP and frame index when it arrives here.
  virtual void onEncodeFrame(const FrameRef& frame, VideoStreamType stream, bool is_first) = 0;
};

// The stage after an encoder. It numbers the frames of those that do not. Producer queue.
class VykCVideoEncodeReport final : public VykCVideoReportBase {
 public:
  VykCVideoEncodeReport(std::weak_ptr<VykCVideoEncodeReportDelegate> delegate, VideoStreamType stream,
                        std::shared_ptr<VykCVideoEncodeConfig> config)
      : delegate_(std::move(delegate)), stream_(stream), config_(std::move(config)) {}

 private:
  void onTickLog(int64_t frames, int64_t seconds) override;
  void onProcessFrame(const FrameRef& frame, bool is_first) override;
  void Number(VideoFrame& record);

  const std::weak_ptr<VykCVideoEncodeReportDelegate> delegate_;
  const VideoStreamType stream_;
  // Shared with the controller rather than copied: the counters advanced here are the ones that
  // the next software coder starts from.
  const std::shared_ptr<VykCVideoEncodeConfig> config_;
};

}  // namespace mistra::video
