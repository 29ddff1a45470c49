/*
 * Manages a child window and the GL surface bound to it. Embedding creates the window and watches
 * its descriptor; events there run layout, which updates the window and calls the owner back if
 * its content went stale. To draw, the caller prepares the view, issues its GL commands, and then
 * either presents the result or reads it back as a snapshot.
 */
#include "rtc/video/render/render_view.h"

#include <algorithm>

#include "platform/gpu/gl.h"
#include "rtc/video/chain/logger.h"
#include "rtc/video/frame/video_utils.h"
#include "rtc/video/gl/frame_buffer.h"

namespace mistra::video {

VykCMacVideoRenderView::~VykCMacVideoRenderView() {
  // A nonempty size means that the context is bound to this window, so it is unbound here, before
  // the window member is destroyed.
  if (!surface_size_.empty()) context_->context()->SetWindow(platform::desktop::kNoWindow);
}

void VykCMacVideoRenderView::embedViewIn(platform::desktop::WindowId superview) {
  window_ = platform::desktop::ChildWindow::Create(superview);
  if (!window_) return VIDEO_LOG(kError, "[VideoRender]No window {:#x} to render in", superview);
  watcher_ = std::make_unique<platform::task::DescriptorWatcher>(
      window_->descriptor(), platform::task::Readiness{.read = true}, [this](auto) { layout(); });
  window_->Update();
}

void VykCMacVideoRenderView::setHidden(bool hidden) {
  if (!window_) return;
  window_->SetVisible(!hidden);
  layout();
}

Size VykCMacVideoRenderView::viewSize() const {
  return window_ ? MakeSize(window_->size().width, window_->size().height) : Size{};
}

void VykCMacVideoRenderView::layout() {
  const bool stale = window_->Update();
  if (window_->gone()) watcher_.reset();
  if (stale) on_stale_();
}

bool VykCMacVideoRenderView::prepareToRender() {
  const Size size = viewSize();
  if (size.empty()) return false;
  // The surface is bound again only when the size changes. A failed bind stores an empty size, so
  // the next call tries again.
  if (size != surface_size_) {
    surface_size_ = context_->context()->SetWindow(window_->id()) ? size : Size{};
    if (surface_size_.empty()) return false;
  }
  glViewport(0, 0, size.width, size.height);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  return true;
}

void VykCMacVideoRenderView::render() { context_->context()->Present(); }

ImageRef VykCMacVideoRenderView::snapshotWithImageSize(Size image, FillMode fill_mode,
                                                       VykCVideoRotation rotation) const {
  Size size = viewSize();
  // Filling keeps the whole view. Otherwise the snapshot shrinks to the fitted picture: 1280x720
  // in an 800x800 view gives 800x450, and after a quarter turn 450x800.
  if (fill_mode != FillMode::kFill) {
    if (image.empty()) return nullptr;
    size = AspectFit(IsQuarterTurn(rotation) ? image.Transposed() : image, size).size();
  }
  const auto snapshot = VykCVideoUtils::createPixelBufferWithFormat(VykCVideoFormatBGRA, size);
  if (!snapshot) return nullptr;
  // Measured from the buffer itself, so that the area read matches what it holds. A height of 450
  // in a view of 800 starts at y = 175.
  const Rect area = CenteredIn(VykCVideoUtils::sizeOfPixelBuffer(snapshot.get()), viewSize());
  ReadPixels(area.x, area.y, *snapshot);

  // A window's first row is its bottom.
  const auto row = [&](int y) { return snapshot->plane(0) + y * snapshot->stride(0); };
  // Rows are swapped in pairs from the outside in; the middle row of an odd height stays put.
  for (int top = 0, bottom = snapshot->height() - 1; top < bottom; ++top, --bottom)
    std::swap_ranges(row(top), row(top + 1), row(bottom));
  return snapshot;
}

}  // namespace mistra::video
