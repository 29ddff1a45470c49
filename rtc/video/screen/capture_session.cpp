/*
 * Grabs pictures of the shared source on a timer and hands them to a delegate as pixel buffers.
 * Nothing happens until UpdateTimer is called; after that each tick grabs a picture, reports a
 * stop, pause or resume, and then adds the pointer, crops and delivers. The session type, fixed at
 * construction, decides how the picture is grabbed and whether cropping comes before or after
 * that. A new size is reported ahead of the frame that brings it.
 */
#include "rtc/video/screen/capture_session.h"

#include <utility>

#include "platform/codec/pixel_transfer.h"
#include "platform/desktop/window.h"
#include "rtc/video/capture/capturer.h"
#include "rtc/video/frame/image_utils.h"
#include "rtc/video/screen/capture_helper.h"

namespace mistra::video {
namespace {

using Helper = VykCScreenCaptureHelper;
using Selection = platform::desktop::ScreenGrabber::Selection;

}  // namespace

// Exclusions matter only for a display and inclusions only for a window. A session keeps the type
// it started with, so a configuration that now gives another type needs a new session.
VykCScreenCaptureSession::Type VykCScreenCaptureSession::TypeFor(const VykCVideoCaptureConfig& config) {
  if (config.sourceInfo.sharesScreen) return config.excludedWindows.empty() ? Type::kDisplay : Type::kFilteredDisplay;
  return config.includedWindows.empty() ? Type::kWindow : Type::kIncludedWindows;
}

VykCScreenCaptureSession::VykCScreenCaptureSession(std::unique_ptr<platform::desktop::ScreenGrabber> grabber,
                                                   const VykCVideoCaptureConfig& config,
                                                   VykIScreenCaptureSessionDelegate& delegate)
    : grabber_(std::move(grabber)), config_(config), delegate_(delegate) {}

void VykCScreenCaptureSession::UpdateTimer() {
  // An unchanged rate leaves the running timer alone. The stored rate starts at 0, so the first
  // call starts the timer unless the configured rate is 0 too.
  if (std::exchange(frame_rate_, config_.frameRate) == config_.frameRate) return;
  timer_.StartRepeating(FramePeriod(frame_rate_), [this] { onCaptureTimer(); });
  // Takes a picture at once instead of waiting a full period.
  onCaptureTimer();
}

void VykCScreenCaptureSession::onCaptureTimer() {
  const std::optional<Picture> picture = createCapturedImage();
  // Asked afterwards, so that a window that is closed in between does not pause the share first.
  if (!picture && !isWindowCapturable()) {
    // Nothing sets the flag again, so the delegate hears of a stop once per session.
    if (std::exchange(is_capturing_, false)) delegate_.onCaptureSessionStop();
    return;
  }
  // The exchange stores the new state and compares the old one, so the delegate hears only of
  // changes: two failed grabs and then a picture give one pause and one resume.
  if (std::exchange(is_pausing_, !picture) != !picture)
    picture ? delegate_.onCaptureSessionResume() : delegate_.onCaptureSessionPause();
  if (!picture) return;

  // Drawn before cropping and conversion, so the pointer goes through both with the picture.
  if (config_.capturesCursor) grabber_->DrawPointer(*picture, /*only_whole=*/type_ != Type::kDisplay);
  PixelBufferRef buffer = createPixelBufferFromCapturedImage(*picture);
  if (!buffer) return;
  notifyScreenSizeChanged(VykCVideoUtils::sizeOfPixelBuffer(buffer.get()));
  delegate_.onCaptureFrame(std::move(buffer));
}

bool VykCScreenCaptureSession::isWindowCapturable() const {
  const auto [shares_screen, id] = config_.sourceInfo;
  // A window only has to exist, not be visible: one that exists but yields no picture pauses the
  // share and does not stop it.
  return shares_screen ? !Helper::displayBounds(id).empty() : platform::desktop::WindowExists(id);
}

std::optional<VykCScreenCaptureSession::Picture> VykCScreenCaptureSession::createCapturedImage() {
  const uint32_t id = config_.sourceInfo.sourceId;
  switch (type_) {
    case Type::kDisplay: {
      const auto bounds = Helper::displayBounds(id);
      // Here the crop is applied before grabbing, so only the wanted pixels are read. A crop that
      // misses the display falls back to all of it.
      const auto part = Helper::getCroppedShareFrame(bounds, config_.cropRect);
      return grabber_->GrabScreen(part.empty() ? bounds : part);
    }
    case Type::kWindow:
      return grabber_->GrabWindow(id);
    case Type::kFilteredDisplay:
      return grabber_->GrabWindows(Helper::displayBounds(id), Selection::kAllBut, config_.excludedWindows);
    case Type::kIncludedWindows: {
      // A copy, so that the shared window can be added without changing the configuration.
      std::vector windows = config_.includedWindows;
      windows.push_back(id);
      return grabber_->GrabWindows(Helper::windowFrame(id), Selection::kOnly, windows);
    }
  }
  return std::nullopt;
}

PixelBufferRef VykCScreenCaptureSession::createPixelBufferFromCapturedImage(const Picture& picture) {
  const platform::desktop::Rect whole{0, 0, picture.area.width, picture.area.height};
  // A plain display was already cropped when grabbed, and a second crop would cut it twice. The
  // rectangle starts at (0, 0), so the part is an offset into the picture's own pixels.
  const auto part = type_ == Type::kDisplay ? whole : Helper::getCroppedShareFrame(whole, config_.cropRect);
  // A crop can lie wholly outside a window, for instance after it shrank. A black frame of the
  // full size then keeps the stream going.
  if (part.empty()) {
    const ImageRef black = VykCImageUtils::createImageWithColor({}, whole.width, whole.height);
    return black ? VykCVideoUtils::pixelBufferFromImage(*black) : nullptr;
  }
  // The pool follows the size of the part, and the transfer below converts to the pool's format,
  // which is NV12 for a plain display and BGRA otherwise.
  pool_.setSize(MakeSize(part.width, part.height));
  PixelBufferRef buffer = pool_.createPixelBuffer();
  const auto view = ViewOf(whole.size(), picture.pixels).Cropped(part.x, part.y, part.width, part.height);
  if (buffer) platform::codec::Transfer(view, *buffer);
  return buffer;
}

// Only a plain display share reports changes, so that resizing a window does not restart the encoder.
void VykCScreenCaptureSession::notifyScreenSizeChanged(Size size) {
  // The reported size is empty at first, so every type reports its first size.
  if (size == reported_size_ || (type_ != Type::kDisplay && !reported_size_.empty())) return;
  reported_size_ = size;
  delegate_.onScreenSizeChange(size);
}

}  // namespace mistra::video
