#pragma once

#include "platform/desktop/screen_grabber.h"
#include "rtc/video/capture/capture_config.h"
#include "rtc/video/screen/source_info.h"

namespace mistra::video {

// What screen sharing needs to know of the desktop. Any thread. Whatever is not found comes back empty.
struct VykCScreenCaptureHelper {
  using ScreenRect = platform::desktop::Rect;

  static std::vector<VykCScreenSourceInfo> getScreenCaptureSources();
  static ImageRef imageFromInputSource(const VykCScreenSourceInfo& source, Size max_size);
  // Exactly of that size, with transparent bars.
  static ImageRef scaledImage(const ImageRef& image, Size size);
  // Shrunk, never enlarged, to fit the box.
  static Size aspectSize(Size size, Size box);

  static ScreenRect displayBounds(uint32_t display);
  // Empty while the window is not on the screen.
  static ScreenRect windowFrame(uint32_t window);
  // The part of the frame that the crop rectangle, which counts from its corner, selects; all of it without one.
  static ScreenRect getCroppedShareFrame(const ScreenRect& frame, const Rect& crop);
  // Where the highlight goes.
  static ScreenRect getScreenShareFrame(const VykCScreenCaptureSourceInfo& source, const Rect& crop);
  static void activateAppWithIdentifier(uint32_t window);
};

platform::codec::PictureView ViewOf(platform::desktop::Size size, std::span<const uint32_t> pixels);

}  // namespace mistra::video
