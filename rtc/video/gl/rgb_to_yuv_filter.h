#pragma once

#include "rtc/video/frame/video_utils.h"
#include "rtc/video/gl/base_filter.h"
#include "rtc/video/gl/frame_buffer.h"
#include "rtc/video/gl/program.h"

namespace mistra::video {

// Turns texture frames into pixel buffers, on its context's queue. Other frames are dropped.
class VykCRgbToYuvFilter final : public VykCBaseFilter {
 public:
  static constexpr int kDefaultAlignment = 4;

  // The output's width is a multiple of the alignment. Null unless that is positive.
  static std::shared_ptr<VykCRgbToYuvFilter> initWithContext(GlContextRef context, VykCVideoFormat format,
                                                             int alignment = kDefaultAlignment);

  VykCRgbToYuvFilter(GlContextRef context, VykCVideoFormat format, int alignment)
      : context_(std::move(context)), alignment_(alignment), pool_(format) {}

  void setOutputFormat(VykCVideoFormat format) { pool_.setFormat(format); }
  void processVideoFrame(FrameRef frame, FrameCompletion complete) override;

 private:
  bool createGlObjectsIfNeeded();
  PixelBufferRef Convert(const VykCVideoFrame& frame);
  void drawTextureToFrameBuffer(uint32_t texture);

  const GlContextRef context_;
  const int alignment_;
  VykCPixelBufferPool pool_;
  VykCPixelBufferPool readback_pool_{VykCVideoFormatBGRA};
  std::unique_ptr<VykCGlFrameBuffer> frame_buffer_;
  std::unique_ptr<VykCGlProgram> program_;
};

}  // namespace mistra::video
