/*
 * Tells screen sharing what can be shared, where it is and what it looks like. Listed sources
 * carry their ids as decimal strings, which thumbnails and icons parse back before fetching a
 * picture and scaling it into a BGRA buffer. The geometry functions turn an id and a crop
 * rectangle into the screen area that the highlight and the capture session work with. Nothing is
 * cached here, so each call asks the desktop afresh.
 */
#include "rtc/video/screen/capture_helper.h"

#include <algorithm>
#include <cmath>

#include "platform/codec/pixel_transfer.h"
#include "platform/desktop/displays.h"
#include "platform/desktop/window.h"
#include "platform/desktop/window_control.h"
#include "rtc/mistra_base/log/log.h"
#include "rtc/video/frame/video_utils.h"

namespace mistra::video {
namespace {

namespace desktop = platform::desktop;
using Helper = VykCScreenCaptureHelper;
using platform::codec::PixelLayout;

constexpr int kPixelBytes = 4;
constexpr int kWindowMargin = 5;

// Reverses the std::to_string in getScreenCaptureSources. Text that does not start with a number
// gives 0.
uint32_t IdOf(const VykCScreenSourceInfo& source) { return std::strtoul(source.sourceId.c_str(), nullptr, 10); }

// Gives, for example, "Notes-editor(4321)", or just "editor(4321)" for a window without a title.
std::string NameOf(const VykCWindowInfo& window) {
  const std::string owner = Format("{}({})", window.owner_name, window.owner_pid);
  return window.title.empty() ? owner : window.title + "-" + owner;
}

// Both sides must exceed one pixel, which leaves out tiny helper windows. The level comes last, so
// it is looked up only for windows that pass the other tests.
bool IsShareable(const VykCWindowInfo& window) {
  return window.on_screen && window.kind == desktop::WindowKind::kApplication && window.bounds.width > 1 &&
         window.bounds.height > 1 && desktop::WindowLevel(window.id) == desktop::kNormalLevel;
}

// The new buffer sets the output size, and the transfer fills it from the picture. The result is
// null if the buffer cannot be made or the picture is not valid.
ImageRef Resized(const platform::codec::PictureView& picture, Size size) {
  const PixelBufferRef resized = VykCVideoUtils::createPixelBufferWithFormat(VykCVideoFormatBGRA, size);
  if (!resized || !picture.IsValid()) return nullptr;
  platform::codec::Transfer(picture, *resized);
  return resized;
}

}  // namespace

// Wraps the pixels without copying them, so they must outlive the view. Rows are taken as tightly
// packed: a width of 100 means a stride of 400 bytes.
platform::codec::PictureView ViewOf(desktop::Size size, std::span<const uint32_t> pixels) {
  return {{PixelLayout::kBgra, size.width, size.height},
          {reinterpret_cast<const uint8_t*>(pixels.data())},
          {size.width * kPixelBytes}};
}

ImageRef VykCScreenSourceInfo::thumbnail() const { return Helper::imageFromInputSource(*this, thumbnailSize); }

// thumbnail keeps the shape of the source and may be smaller than thumbnailSize; this pads it to
// the full size.
ImageRef VykCScreenSourceInfo::fittedThumbnail() const { return Helper::scaledImage(thumbnail(), thumbnailSize); }

ImageRef VykCScreenSourceInfo::icon() const {
  const auto bitmap = type == kWindow ? desktop::WindowIcon(IdOf(*this)) : std::nullopt;
  if (!bitmap) return nullptr;
  return Helper::scaledImage(platform::codec::Converted(ViewOf(bitmap->size, bitmap->pixels), PixelLayout::kBgra),
                             iconSize);
}

std::vector<VykCScreenSourceInfo> Helper::getScreenCaptureSources() {
  std::vector<VykCScreenSourceInfo> sources;
  for (const auto& display : desktop::ListDisplays())
    sources.push_back({VykCScreenSourceInfo::kDisplay, std::to_string(display.id), display.name});
  for (const auto& window : desktop::ListWindows()) {
    if (IsShareable(window))
      sources.push_back({VykCScreenSourceInfo::kWindow, std::to_string(window.id), NameOf(window), window});
  }
  return sources;
}

ImageRef Helper::imageFromInputSource(const VykCScreenSourceInfo& source, Size max_size) {
  const auto grabber = source.type == VykCScreenSourceInfo::kUnknown ? nullptr : desktop::ScreenGrabber::Create();
  if (!grabber) return nullptr;
  const auto picture = source.type == VykCScreenSourceInfo::kDisplay ? grabber->GrabScreen(displayBounds(IdOf(source)))
                                                                     : grabber->GrabWindow(IdOf(source));
  if (!picture) return nullptr;
  const Size natural = MakeSize(picture->area.width, picture->area.height);
  const Size fitted = aspectSize(natural, max_size);
  // An empty max_size makes the fitted size empty, and then the picture keeps its natural size.
  return Resized(ViewOf(picture->area.size(), picture->pixels), fitted.empty() ? natural : fitted);
}

ImageRef Helper::scaledImage(const ImageRef& image, Size size) {
  const PixelBufferRef canvas = VykCVideoUtils::createPixelBufferWithFormat(VykCVideoFormatBGRA, size);
  if (!image || !canvas) return nullptr;
  const Rect place =
      AspectFit(VykCVideoUtils::sizeOfPixelBuffer(image.get()), VykCVideoUtils::sizeOfPixelBuffer(canvas.get()));
  const ImageRef fitted = Resized(image->view(), place.size());
  // The offsets lose their fractions here, so that the copy starts on a whole pixel.
  const int left = place.x;
  const int top = place.y;
  // If resizing failed, the loop does not run and the canvas is returned without a picture, not
  // null.
  for (int y = 0; fitted && y < fitted->height(); ++y) {
    // Copied row by row, because the two buffers may have different strides.
    std::copy_n(fitted->plane(0) + y * fitted->stride(0), fitted->format().RowBytes(0),
                canvas->plane(0) + (top + y) * canvas->stride(0) + left * kPixelBytes);
  }
  return canvas;
}

Size Helper::aspectSize(Size size, Size box) {
  if (box.empty()) return {};
  // A size that fits is returned as it is: 100x50 in a 320x320 box stays 100x50, while 1920x1080
  // becomes 320x180. Truncating below keeps the result whole and inside the box.
  if (size.width <= box.width && size.height <= box.height) return size;
  const Rect fitted = AspectFit(size, box);
  return {std::trunc(fitted.width), std::trunc(fitted.height)};
}

desktop::Rect Helper::displayBounds(uint32_t display) {
  for (const auto& candidate : desktop::ListDisplays()) {
    if (candidate.id == display) return candidate.bounds;
  }
  return {};
}

desktop::Rect Helper::windowFrame(uint32_t window) {
  // The window may close between the two calls; value_or turns that into an empty rectangle as
  // well.
  return desktop::IsWindowViewable(window) ? desktop::WindowBounds(window).value_or(ScreenRect{}) : ScreenRect{};
}

desktop::Rect Helper::getCroppedShareFrame(const ScreenRect& frame, const Rect& crop) {
  if (crop.empty()) return frame;
  // Limits a coordinate to the range from 0 to the frame's side and drops its fraction.
  const auto within = [](double value, int limit) -> int { return value > 0 ? std::min<double>(value, limit) : 0; };
  const int left = within(crop.x, frame.width);
  const int top = within(crop.y, frame.height);
  // The far edges are limited before the corner is subtracted, so an overhanging crop shrinks: x =
  // 1800 with width 400 on a frame 1920 wide gives 1920 - 1800 = 120. A crop wholly outside ends
  // up with a zero side, which callers must expect.
  return {frame.x + left, frame.y + top, within(crop.x + crop.width, frame.width) - left,
          within(crop.y + crop.height, frame.height) - top};
}

desktop::Rect Helper::getScreenShareFrame(const VykCScreenCaptureSourceInfo& source, const Rect& crop) {
  if (source.sharesScreen) return getCroppedShareFrame(displayBounds(source.sourceId), crop);
  const ScreenRect part = getCroppedShareFrame(windowFrame(source.sourceId), crop);
  // Tested before the margin is added, which would turn an empty frame into one of 10x10 and show
  // a highlight for nothing.
  if (part.empty()) return {};
  // The margin lets an outline of the default width lie around the window, not over it: 800x600 at
  // (100, 100) becomes 810x610 at (95, 95).
  return {part.x - kWindowMargin, part.y - kWindowMargin, part.width + 2 * kWindowMargin,
          part.height + 2 * kWindowMargin};
}

void Helper::activateAppWithIdentifier(uint32_t window) {
  if (desktop::IsWindowViewable(window)) desktop::ActivateWindow(window);
}

}  // namespace mistra::video
