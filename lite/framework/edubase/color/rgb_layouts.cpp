/*
 * Converts between 24-bit and 32-bit RGB, turns images upside down, and converts single pixels
 * between BGR and YUV in floating point. Rows are either tightly packed or spaced by
 * PaddedRowBytes, depending on the function, so check the stride before passing one function's
 * output to another. The functions that check their arguments return without writing when they
 * refuse them.
 */
#include <algorithm>

#include "lite/framework/edubase/color/frame_geometry.h"

using BaseLib::Color::CanConvert;
using BaseLib::Color::IsValidSize;
using BaseLib::Color::PaddedRowBytes;

namespace {

constexpr uint8_t kOpaque = 0xFF;

// The clamp comes first because converting an out-of-range double to a byte is undefined. The
// fraction is dropped, so 254.9 gives 254.
uint8_t Truncated(double value) { return static_cast<uint8_t>(std::clamp(value, 0.0, 255.0)); }

void FlipRows(uint8_t* buffer, size_t row_bytes, size_t rows) {
  // Testing for zero rows first keeps the division valid. The division bounds the total size to
  // INT_MAX without an overflowing product.
  if (!buffer || rows == 0 || row_bytes > INT_MAX / rows) return;
  // Stops at the middle: with five rows, 0 and 4 then 1 and 3 change places, and row 2 stays.
  for (size_t row = 0; row < rows / 2; ++row) {
    uint8_t* upper = buffer + row * row_bytes;
    std::swap_ranges(upper, upper + row_bytes, buffer + (rows - 1 - row) * row_bytes);
  }
}

}  // namespace

void rgb24_to_32_c(const uint8_t* src, uint8_t* dst, int width, int height, int flip) {
  if (!CanConvert(src, dst, width, height)) return;
  for (int row = 0; row < height; ++row) {
    // Source rows are read as width * 3 bytes with no padding; flipping only changes the order in
    // which they are read.
    const uint8_t* in = src + (flip ? height - 1 - row : row) * width * 3;
    for (int column = 0; column < width; ++column) {
      dst = std::copy_n(in + 3 * column, 3, dst);
      *dst++ = kOpaque;
    }
  }
}

void RGB24_RGB32(const uint8_t* src, uint8_t* dst, unsigned width, unsigned height) {
  rgb24_to_32_c(src, dst, static_cast<int>(width), static_cast<int>(height), false);
}

void RGB32_RGB24(const uint8_t* src, uint8_t* dst, unsigned width, unsigned height) {
  if (!CanConvert(src, dst, width, height)) return;
  for (unsigned row = 0; row < height; ++row) {
    // Each destination row starts at the padded stride, and the padding bytes are not written. The
    // source has no gaps, so its pointer just runs on.
    uint8_t* out = dst + row * PaddedRowBytes(width, 3);
    for (unsigned column = 0; column < width; ++column, src += 4) out = std::copy_n(src, 3, out);
  }
}

void FlipRGB_1(uint8_t* buffer, unsigned rowBytes, unsigned rows, uint8_t* /*scratch*/) {
  FlipRows(buffer, rowBytes, rows);
}

void FlipRGB_2(uint8_t* buffer, unsigned width, unsigned rows, unsigned bytesPerPixel, uint8_t* /*scratch*/) {
  FlipRows(buffer, PaddedRowBytes(width, bytesPerPixel), rows);
}

void FlipRGB_3(uint8_t* dst, const uint8_t* src, unsigned width, unsigned rows, unsigned srcWidth, unsigned srcRows,
               unsigned bytesPerPixel) {
  // Zero means the same size as the destination, and has to be replaced before the size check
  // below.
  if (srcWidth == 0) srcWidth = width;
  if (srcRows == 0) srcRows = rows;
  if (!CanConvert(src, dst, width, rows) || !IsValidSize(srcWidth, srcRows)) return;
  const size_t dst_stride = PaddedRowBytes(width, bytesPerPixel);
  const size_t src_stride = PaddedRowBytes(srcWidth, bytesPerPixel);
  // A source smaller than the destination gives what it has.
  for (size_t row = 0; row < std::min(rows, srcRows); ++row) {
    // Counts from the last source row, so a taller source loses its top: with 4 source rows and 2
    // wanted, rows 3 and 2 are copied.
    std::copy_n(src + (srcRows - 1 - row) * src_stride, std::min(src_stride, dst_stride), dst + row * dst_stride);
  }
}

void BGR_YUV(const uint8_t* bgr, uint8_t* y, uint8_t* u, uint8_t* v) {
  const double b = bgr[0];
  const double g = bgr[1];
  const double r = bgr[2];
  *y = Truncated(0.299 * r + 0.587 * g + 0.114 * b);
  *u = Truncated(-0.169 * r - 0.331 * g + 0.5 * b + 128);
  *v = Truncated(0.5 * r - 0.419 * g - 0.081 * b + 128);
}

// The constants remove the chroma bias after scaling; for red, 1.402 * 128 is about 179.
void YUV_BGR(uint8_t y, uint8_t u, uint8_t v, uint8_t* bgr) {
  bgr[0] = Truncated(y + 1.772 * u - 228);
  bgr[1] = Truncated(y - 0.344 * u - 0.714 * v + 135);
  bgr[2] = Truncated(y + 1.402 * v - 179);
}
