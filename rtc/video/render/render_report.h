/*
 * Declares a chain stage that passes news of rendered frames to a weakly held delegate. The frame
 * hook writes the last timestamp and the in-view flag, both atomic so that other threads may read
 * or reset them.
 */
#pragma once

#include "rtc/video/chain/report_base.h"

namespace mistra::video {

class VykCVideoRenderReportDelegate {
 public:
  virtual ~VykCVideoRenderReportDelegate() = default;
  virtual void onRenderFrame(const FrameRef& frame, bool is_first) = 0;
  // Optional, hence the empty body. It comes after onRenderFrame for the same frame, and again
  // after each reset of the in-view state.
  virtual void onRenderFirstFrameInView(const FrameRef&) {}
};

// The stage after the renderers.
class VykCVideoRenderReport final : public VykCVideoReportBase {
 public:
  explicit VykCVideoRenderReport(std::weak_ptr<VykCVideoRenderReportDelegate> delegate)
      : delegate_(std::move(delegate)) {}

  void reset() override;
  void resetRenderStateInView() { is_rendered_in_view_ = false; }
  // The pts of the frame rendered last. Any thread.
  int64_t currentRenderTimestamp() const { return timestamp_; }

 private:
  void onTickLog(int64_t frames, int64_t seconds) override;
  void onProcessFrame(const FrameRef& frame, bool is_first) override;

  const std::weak_ptr<VykCVideoRenderReportDelegate> delegate_;
  std::atomic<bool> is_rendered_in_view_ = false;
  std::atomic<int64_t> timestamp_ = 0;
};

}  // namespace mistra::video
