#pragma once

#include "rtc/video/gl/base_filter.h"
#include "rtc/video/gl/pass.h"

namespace mistra::video {

// A stage that makes one frame of another, at once, on its context's queue.
class GlFilter : public VykCBaseFilter {
 public:
  explicit GlFilter(GlContextRef context) : context_(std::move(context)) {}

  void processVideoFrame(FrameRef frame, FrameCompletion complete) final {
    context_->queue().assertInQueue();
    FrameRef output;
    context_->runGlCommands([&] { output = Filter(frame); });
    if (output) complete(std::move(output), {});
  }

 protected:
  // The context is current. Null drops the frame.
  virtual FrameRef Filter(const FrameRef& frame) = 0;

  const GlContextRef context_;
};

}  // namespace mistra::video
