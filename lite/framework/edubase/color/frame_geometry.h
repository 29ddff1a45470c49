#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>

#include "lite/framework/edubase/color/color_convert.h"

namespace BaseLib::Color {

// Not empty, and small enough for every offset to fit an int at four bytes a pixel. A negative size fails here too.
constexpr bool IsValidSize(unsigned width, unsigned height) {
  return width > 0 && height > 0 && uint64_t{width} * height <= INT_MAX / 4;
}

constexpr bool CanConvert(const uint8_t* src, const uint8_t* dst, unsigned width, unsigned height) {
  return src && dst && IsValidSize(width, height);
}

constexpr size_t PaddedRowBytes(size_t width, size_t bytes_per_pixel) { return (width * bytes_per_pixel + 3) / 4 * 4; }

// The planes of a 4:2:0 frame, cropped to an even size. `Byte` is const for a source.
template <class Byte>
struct Planes {
  Planes(Byte* frame, unsigned frame_width, unsigned frame_height, SetYuvPtr locate = set_yuvptr_I420)
      : width(frame_width & ~1u), height(frame_height & ~1u) {
    uint8_t* planes[3];
    locate(const_cast<uint8_t*>(frame), &planes[0], &planes[1], &planes[2], frame_width, frame_height);
    y = planes[0];
    u = planes[1];
    v = planes[2];
  }

  // The rows that belong to a row of pixels.
  Byte* YRow(int row) const { return y + ptrdiff_t{row} * width; }
  Byte* URow(int row) const { return u + ptrdiff_t{row / 2} * chroma_width; }
  Byte* VRow(int row) const { return v + ptrdiff_t{row / 2} * chroma_width; }

  int width;
  int height;
  int chroma_width = width / 2;
  Byte* y;
  Byte* u;
  Byte* v;
};

}  // namespace BaseLib::Color
