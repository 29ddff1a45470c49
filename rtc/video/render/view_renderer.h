#pragma once

#include "rtc/video/chain/coalescing.h"
#include "rtc/video/chain/droppable_dispatcher.h"
#include "rtc/video/chain/stream_snapshot.h"
#include "rtc/video/gl/drawer.h"
#include "rtc/video/render/renderer.h"

namespace mistra::video {

class VykCMacVideoRenderView;

// Draws frames into a window of the application. Frames may come from any thread; all else is for the owner's queue.
class VykCViewVideoRenderer final : public VykIVideoRenderer {
 public:
  // It draws with a context of its own that shares the textures of the owner's.
  static std::shared_ptr<VykCViewVideoRenderer> create(const GlContextRef& owner_context, RenderConfigRef config,
                                                       platform::desktop::WindowId view);

  VykCViewVideoRenderer(const GlContextRef& owner_context, RenderConfigRef config, platform::desktop::WindowId view);
  ~VykCViewVideoRenderer() override;

  // Pixel buffers that come within 1/60 s of the last one drawn, and frames that pile up, go no further.
  void processVideoFrame(FrameRef frame, FrameCompletion complete) override;

  platform::desktop::WindowId superView() const { return super_view_; }
  void start();
  void stop(bool hide);
  void clearRenderTask();
  void clearScreen();
  void snapshotOnComplete(const SnapshotCompletion& complete);

  // Where the unrotated picture lies in the view; empty before the first.
  Rect renderRect() const;
  // A point of the view in a camera sensor's coordinates, from 0 to 1.
  std::optional<Point> convertPointToVideoFrame(Point point, bool is_front_camera) const;

 private:
  void drawVideoFrame(const FrameRef& frame, const FrameCompletion& complete);
  bool DrawLastFrame();
  void Present();

  const GlContextRef owner_context_;
  const GlContextRef context_;
  const RenderConfigRef config_;
  const platform::desktop::WindowId super_view_;
  std::unique_ptr<VykCMacVideoRenderView> view_;
  VykCVideoFrameCoords coords_{.flip = VykCVideoFlipVertical};
  VykCFramebufferDrawer drawer_{context_, coords_};
  CoalescingOperation pace_;
  VykCDroppableDispatcher dispatcher_;
  FrameRef last_frame_;
};

}  // namespace mistra::video
