/*
 * Watches the pictures that leave the decoder: the delegate is told of each one that the base
 * class reports, and the log receives a count when the base class asks for it.
 */
#pragma once

#include "rtc/video/chain/logger.h"
#include "rtc/video/chain/report_base.h"

namespace mistra::video {

class VykCVideoDecodeReportDelegate {
 public:
  virtual ~VykCVideoDecodeReportDelegate() = default;
  virtual void onDecodeFrame(const FrameRef& frame, bool is_first) = 0;
};

// The stage after the decoder.
class VykCVideoDecodeReport final : public VykCVideoReportBase {
 public:
  explicit VykCVideoDecodeReport(std::weak_ptr<VykCVideoDecodeReportDelegate> delegate)
      : delegate_(std::move(delegate)) {}

 private:
  void onTickLog(int64_t frames, int64_t seconds) override {
    VIDEO_LOG(kInfo, "[VideoDecode: {}] - decoded {} frames in last {} seconds", AddressOf(this), frames, seconds);
  }

  void onProcessFrame(const FrameRef& frame, bool is_first) override {
    // The delegate is held weakly, so a picture that arrives after its end is not reported.
    if (const auto delegate = delegate_.lock()) delegate->onDecodeFrame(frame, is_first);
  }

  const std::weak_ptr<VykCVideoDecodeReportDelegate> delegate_;
};

}  // namespace mistra::video
