#pragma once

#include <functional>

#include "platform/desktop/child_window.h"
#include "platform/task/descriptor_watcher.h"
#include "rtc/video/frame/formats.h"
#include "rtc/video/gl/context.h"
#include "rtc/video/types/geometry.h"
#include "rtc/video/types/handles.h"

namespace mistra::video {

// The window that a view renderer draws into, inside the application's. It lives and ends on its context's queue, so
// video goes on while the main thread is busy.
class VykCMacVideoRenderView {
 public:
  // `on_stale` is called when the view was resized or uncovered.
  VykCMacVideoRenderView(GlContextRef context, std::function<void()> on_stale)
      : context_(std::move(context)), on_stale_(std::move(on_stale)) {}
  ~VykCMacVideoRenderView();

  void embedViewIn(platform::desktop::WindowId superview);
  void setHidden(bool hidden);
  // Zero while there is no window.
  Size viewSize() const;

  // These need the context current. Preparing clears to black, and fails without a window.
  bool prepareToRender();
  void render();
  // What has been drawn since preparing, without the bars around a fitted picture.
  ImageRef snapshotWithImageSize(Size image, FillMode fill_mode, VykCVideoRotation rotation) const;

 private:
  void layout();

  const GlContextRef context_;
  const std::function<void()> on_stale_;
  std::unique_ptr<platform::desktop::ChildWindow> window_;
  std::unique_ptr<platform::task::DescriptorWatcher> watcher_;
  Size surface_size_;
};

}  // namespace mistra::video
