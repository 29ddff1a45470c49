#pragma once

#include "rtc/video/types/handles.h"

namespace mistra::video {

struct Color {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  uint8_t alpha = 255;
};

struct VykCImageUtils {
  // Of an EXIF orientation.
  static bool isMirrored(uint32_t orientation) {
    return orientation == 2 || orientation == 4 || orientation == 5 || orientation == 7;
  }
  static bool isLandscape(uint32_t orientation) { return orientation >= 5 && orientation <= 8; }

  // Null for an impossible size.
  static ImageRef createImageWithColor(Color color, int32_t width, int32_t height);
  // Turned clockwise, in the middle of its transparent bounding box.
  static ImageRef createImageFromImage(const Image& image, double radians);
};

struct VdeoUtilsAdapter {
  static ImageHandle CreateImage(Color color, int32_t width, int32_t height) {
    return WrapImage(VykCImageUtils::createImageWithColor(color, width, height));
  }
};

}  // namespace mistra::video
