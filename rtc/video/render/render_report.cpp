/*
 * Records the timestamp of each frame passing through and tells the delegate about it, with one
 * extra call for the first frame since the in-view state was last reset.
 */
#include "rtc/video/render/render_report.h"

#include "rtc/video/chain/logger.h"

namespace mistra::video {

void VykCVideoRenderReport::reset() {
  VykCVideoReportBase::reset();
  resetRenderStateInView();
  timestamp_ = 0;
}

void VykCVideoRenderReport::onTickLog(int64_t frames, int64_t seconds) {
  VIDEO_LOG(kInfo, "[VideoRender] - render {} frames in last {} seconds", frames, seconds);
}

void VykCVideoRenderReport::onProcessFrame(const FrameRef& frame, bool is_first) {
  // Stored before the delegate is looked up, so the timestamp advances even when the delegate is
  // gone.
  timestamp_ = frame->pts;
  const auto delegate = delegate_.lock();
  if (!delegate) return;
  delegate->onRenderFrame(frame, is_first);
  if (!is_rendered_in_view_.exchange(true)) delegate->onRenderFirstFrameInView(frame);
}

}  // namespace mistra::video
