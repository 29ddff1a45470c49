/*
 * Shows the latest frame of a chain in a window, with a GL context of its own. Frames enter
 * through processVideoFrame, reach the context's queue through the dispatcher, and are kept as the
 * last frame before being presented. Redraws of a stale view, clearing and snapshots use the same
 * drawing step, which reads the shared settings again each time. The geometry methods relate
 * points of the view to the picture and to the camera's sensor.
 */
#include "rtc/video/render/view_renderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/gpu/gl.h"
#include "rtc/video/chain/logger.h"
#include "rtc/video/render/render_view.h"

namespace mistra::video {
namespace {

constexpr double kShortestDrawInterval = 1. / 60;
constexpr int64_t kMaxWaitingFrames = 3;

// The dispatcher's test for a backlog: a count of 3 gives false, 4 gives true and a warning.
bool HasFallenBehind(int64_t waiting) {
  if (waiting <= kMaxWaitingFrames) return false;
  VIDEO_LOG(kWarning, "[VideoRender]Cached too many frames after hardware decoding");
  return true;
}

// A camera's sensor lies a quarter turn from the upright picture.
double SensorAngle(VykCVideoRotation rotation, bool is_front_camera) {
  using std::numbers::pi;
  // Rotation 0 gives 270 degrees and a half turn gives 90, whichever the camera. Of the quarter
  // turns, 90 with the front camera and 270 with the back one give 0; the other two pairings give
  // 180.
  if (!IsQuarterTurn(rotation)) return rotation == VykCVideoRotation0 ? 3 * pi / 2 : pi / 2;
  return (rotation == VykCVideoRotation90) == is_front_camera ? 0 : pi;
}

}  // namespace

std::shared_ptr<VykCViewVideoRenderer> VykCViewVideoRenderer::create(const GlContextRef& owner_context,
                                                                     RenderConfigRef config,
                                                                     platform::desktop::WindowId view) {
  owner_context->queue().assertInQueue();
  auto renderer = std::make_shared<VykCViewVideoRenderer>(owner_context, std::move(config), view);
  // The view is made after the renderer because its callback needs a weak pointer to it. A strong
  // one would form a cycle, as the renderer owns the view. Before the first frame the callback
  // does nothing.
  renderer->view_ = std::make_unique<VykCMacVideoRenderView>(renderer->context_, [weak = std::weak_ptr(renderer)] {
    if (const auto self = weak.lock(); self && self->last_frame_) self->Present();
  });
  renderer->view_->embedViewIn(view);
  return renderer;
}

// Leaves view_ null. Go through create, which fills it in, since the drawing methods use it
// unchecked.
VykCViewVideoRenderer::VykCViewVideoRenderer(const GlContextRef& owner_context, RenderConfigRef config,
                                             platform::desktop::WindowId view)
    : owner_context_(owner_context),
      context_(VykCGlContextFactory::createContextWithSharedContext(owner_context)),
      config_(std::move(config)),
      super_view_(view),
      pace_(VykCCoalescingOperationCreator::createCoalescingOperationWithIntervals({kShortestDrawInterval})) {
  setTag("Renderer");
}

VykCViewVideoRenderer::~VykCViewVideoRenderer() {
  // The last reference may be dropped on another thread, but the view has to end on its context's
  // queue, so a task there takes it over.
  context_->queue().forceAsync([view = std::move(view_)]() mutable { view.reset(); });
}

void VykCViewVideoRenderer::processVideoFrame(FrameRef frame, FrameCompletion complete) {
  const auto draw = [self = retain(this), complete = std::move(complete)](FrameRef next) {
    self->drawVideoFrame(next, complete);
  };
  dispatcher_.dispatchObject(std::move(frame), HasFallenBehind, draw, context_->queue());
}

void VykCViewVideoRenderer::drawVideoFrame(const FrameRef& frame, const FrameCompletion& complete) {
  // Kept even if pacing skips the draw below, so a later redraw or snapshot shows the newest
  // frame.
  last_frame_ = frame;
  // Captures by reference, so it must run before this method returns or not at all. When pacing
  // skips it, complete is not called either.
  const auto draw = [&](auto...) {
    Present();
    complete(frame, {});
  };
  if (frame->type != VykCVideoFrameTypeTexture) return pace_(draw);
  // Another context may sample a texture only once its own has finished it.
  owner_context_->runGlCommands([] { glFinish(); });
  coords_.orientation = frame->orientation;
  draw();
}

bool VykCViewVideoRenderer::DrawLastFrame() {
  if (!view_->prepareToRender()) return false;
  // Copied for every draw, so a changed setting shows at the next redraw without a new frame.
  coords_.fillMode = config_->fillMode;
  coords_.mirrorMode = config_->mirrorMode;
  coords_.rotation = config_->rotation;
  coords_.outputSize = view_->viewSize();
  // Without a frame the view stays black, and the true result still lets Present show it.
  // clearScreen relies on this.
  if (last_frame_) drawer_.drawFrame(*last_frame_);
  return true;
}

void VykCViewVideoRenderer::Present() {
  context_->queue().assertInQueue();
  context_->runGlCommands([this] {
    if (DrawLastFrame()) view_->render();
  });
}

void VykCViewVideoRenderer::start() { view_->setHidden(false); }

void VykCViewVideoRenderer::stop(bool hide) {
  // Without hiding, the last frame stays in the window and can still be redrawn.
  if (!hide) return;
  // Dropped before hiding, because setHidden runs layout, whose stale callback would otherwise
  // draw this frame again.
  last_frame_.reset();
  view_->setHidden(true);
}

void VykCViewVideoRenderer::clearRenderTask() {
  context_->runGlCommands([] { glFlush(); });
}

void VykCViewVideoRenderer::clearScreen() {
  last_frame_.reset();
  Present();
}

void VykCViewVideoRenderer::snapshotOnComplete(const SnapshotCompletion& complete) {
  context_->queue().assertInQueue();
  ImageRef image;
  // What was presented cannot be read back, so it is drawn again.
  context_->runGlCommands([&] {
    // If the view cannot be prepared, the image stays null and the completion receives that null.
    if (DrawLastFrame())
      image = view_->snapshotWithImageSize(drawer_.imageSize(), config_->fillMode, config_->rotation);
  });
  complete(image);
}

Rect VykCViewVideoRenderer::renderRect() const {
  const Size image = drawer_.imageSize();
  const Size view = view_->viewSize();
  if (image.empty() || view.empty()) return {};
  if (config_->fillMode == FillMode::kFit) return AspectFit(image, view);
  // The larger scale makes the picture cover the view and overhang it: 1280x720 in 800x800 scales
  // by max(0.625, 1.11) to about 1422x800, starting at x = -311.
  const double scale = std::max(view.width / image.width, view.height / image.height);
  return CenteredIn({image.width * scale, image.height * scale}, view);
}

std::optional<Point> VykCViewVideoRenderer::convertPointToVideoFrame(Point point, bool is_front_camera) const {
  const Rect picture = renderRect();
  if (picture.empty()) return std::nullopt;
  // Relative to the picture's centre.
  double x = std::clamp((point.x - picture.x) / picture.width, 0., 1.) - 0.5;
  // Clamping moves a point outside the picture to its nearest edge. Both coordinates end up
  // between -0.5 and 0.5, so the turn below goes round the centre.
  const double y = std::clamp((point.y - picture.y) / picture.height, 0., 1.) - 0.5;
  if (is_front_camera) x = -x;

  const double angle = SensorAngle(config_->rotation, is_front_camera);
  // Adding 0.5 returns to the range from 0 to 1. With the back camera and rotation 0 the angle is
  // 270 degrees, so the middle of the right edge, (0.5, 0), becomes (0.5, 0) in sensor
  // coordinates, that is, the middle of the top edge.
  Point turned{x * std::cos(angle) - y * std::sin(angle) + 0.5, x * std::sin(angle) + y * std::cos(angle) + 0.5};
  // The front camera's x was already flipped above, so it needs this flip only with mirroring
  // disabled, and the back camera only with it enabled. kAuto adds no flip for either.
  if (config_->mirrorMode == (is_front_camera ? MirrorMode::kDisable : MirrorMode::kEnable)) turned.y = 1 - turned.y;
  return turned;
}

}  // namespace mistra::video
