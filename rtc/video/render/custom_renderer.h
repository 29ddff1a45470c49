#pragma once

#include "rtc/video/gl/drawer.h"
#include "rtc/video/gl/rgb_to_yuv_filter.h"
#include "rtc/video/render/renderer.h"

namespace mistra::video {

class VykCCustomVideoRendererDelegate {
 public:
  virtual ~VykCCustomVideoRendererDelegate() = default;
  // On the owner's queue. A texture's context is current, and the next frame overwrites it.
  virtual void onCustomRenderVideoFrame(const FrameRef& frame) = 0;
};

// Hands frames to the application, rotated and mirrored, in the format and kind of buffer that it asked for.
class VykCCustomVideoRenderer final : public VykIVideoRenderer {
 public:
  VykCCustomVideoRenderer(GlContextRef context, RenderConfigRef config,
                          std::weak_ptr<VykCCustomVideoRendererDelegate> delegate);

  void processVideoFrame(FrameRef frame, FrameCompletion complete) override;

 private:
  void Render(const FrameRef& frame, const FrameCompletion& complete);
  // Null when the frame needs drawing.
  FrameRef ConvertWithoutDrawing(const FrameRef& frame);
  FrameRef Draw(const FrameRef& frame);
  void callbackFrame(FrameRef frame);

  const GlContextRef context_;
  const RenderConfigRef config_;
  const VykCVideoBufferType buffer_type_;
  const std::weak_ptr<VykCCustomVideoRendererDelegate> delegate_;
  VykCPixelBufferPool pool_;
  const std::shared_ptr<VykCRgbToYuvFilter> filter_;
  VykCVideoFrameCoords coords_;
  VykCFramebufferDrawer drawer_{context_, coords_};
  std::shared_ptr<VykCGlFrameBuffer> frame_buffer_;
};

}  // namespace mistra::video
