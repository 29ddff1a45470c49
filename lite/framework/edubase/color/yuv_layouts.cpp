/*
 * Rearranges 4:2:0 and packed 4:2:2 YUV frames without changing the colour space, and also rotates
 * a frame or fills it with black. Frames are contiguous, with luma first and chroma after it. I420
 * and YV12 differ only in which chroma plane comes first, so several functions share one routine
 * and choose the order through offsets or a locating function.
 */
#include <libyuv/convert.h>
#include <libyuv/convert_from.h>

#include <algorithm>

#include "lite/framework/edubase/color/frame_geometry.h"

using BaseLib::Color::CanConvert;
using BaseLib::Color::IsValidSize;
using BaseLib::Color::Planes;

namespace {

constexpr uint8_t kNeutralChroma = 128;

// Where the samples lie among the four bytes of a packed pixel pair, in the order of the planes that they go to.
struct PackedOffsets {
  int luma;
  int first_chroma;
  int second_chroma;
};

void PackedToPlanar(const uint8_t* src, uint8_t* dst, unsigned width, unsigned height, PackedOffsets at) {
  if (!CanConvert(src, dst, width, height)) return;
  const size_t area = width * height;
  // Every second byte is luma, beginning at the offset of the format.
  for (size_t pixel = 0; pixel < area; ++pixel) dst[pixel] = src[2 * pixel + at.luma];

  uint8_t* first = dst + area;
  uint8_t* second = first + area / 4;
  const size_t stride = 2 * width;
  // Packed chroma has a sample pair for every row, so two rows are averaged into one, rounding
  // down: 101 and 102 give 101. The condition guarantees that a second row exists below.
  for (size_t row = 0; row + 1 < height; row += 2) {
    const uint8_t* pair = src + row * stride;
    for (size_t column = 0; column + 1 < width; column += 2, pair += 4) {
      *first++ = (pair[at.first_chroma] + pair[stride + at.first_chroma]) / 2;
      *second++ = (pair[at.second_chroma] + pair[stride + at.second_chroma]) / 2;
    }
  }
}

void SplitChroma(const uint8_t* src, uint8_t* dst, unsigned width, unsigned height, SetYuvPtr locate) {
  if (!CanConvert(src, dst, width, height)) return;
  const Planes out(dst, width, height, locate);
  libyuv::NV12ToI420(src, out.width, src + out.width * out.height, out.width, out.y, out.width, out.u, out.chroma_width,
                     out.v, out.chroma_width, out.width, out.height);
}

}  // namespace

void set_yuvptr_I420(uint8_t* frame, uint8_t** y, uint8_t** u, uint8_t** v, unsigned width, unsigned height) {
  // Odd sizes are rounded down to even: 5 x 5 gives an area of 16, U at 16 and V at 20. Widening
  // to size_t first keeps the product from wrapping at 32 bits.
  const size_t area = size_t{width & ~1u} * (height & ~1u);
  *y = frame;
  *u = frame + area;
  *v = *u + area / 4;
}

void set_yuvptr_YV12(uint8_t* frame, uint8_t** y, uint8_t** u, uint8_t** v, unsigned width, unsigned height) {
  // Swapping the two output pointers is enough, as YV12 stores V before U.
  set_yuvptr_I420(frame, y, v, u, width, height);
}

void I420_YV12(const uint8_t* src, uint8_t* dst, unsigned width, unsigned height) {
  if (!CanConvert(src, dst, width, height)) return;
  const size_t area = width * height;
  const size_t chroma = area / 4;
  std::copy_n(src, area, dst);
  // The second source plane goes first and the first goes second; the frames must be separate
  // buffers.
  std::copy_n(src + area + chroma, chroma, dst + area);
  std::copy_n(src + area, chroma, dst + area + chroma);
}

void YUY2_YV12(const uint8_t* src, uint8_t* dst, unsigned width, unsigned height) {
  // The four bytes are Y0 U Y1 V, and YV12 wants V first, hence 3 before 1.
  PackedToPlanar(src, dst, width, height, {.luma = 0, .first_chroma = 3, .second_chroma = 1});
}

void UYVY_YV12(const uint8_t* src, uint8_t* dst, unsigned width, unsigned height) {
  // The four bytes are U Y0 V Y1, so V is at 2 and U at 0.
  PackedToPlanar(src, dst, width, height, {.luma = 1, .first_chroma = 2, .second_chroma = 0});
}

void UYVY_I420(const uint8_t* src, uint8_t* dst, unsigned width, unsigned height) {
  PackedToPlanar(src, dst, width, height, {.luma = 1, .first_chroma = 0, .second_chroma = 2});
}

void I420_NV12(const uint8_t* src, uint8_t* dst, unsigned width, unsigned height) {
  if (!CanConvert(src, dst, width, height)) return;
  const Planes in(src, width, height);
  libyuv::I420ToNV12(in.y, in.width, in.u, in.chroma_width, in.v, in.chroma_width, dst, in.width,
                     dst + in.width * in.height, in.width, in.width, in.height);
}

void NV12_I420(const uint8_t* src, uint8_t* dst, unsigned width, unsigned height) {
  SplitChroma(src, dst, width, height, set_yuvptr_I420);
}

void NV21_I420(const uint8_t* src, uint8_t* dst, unsigned width, unsigned height) {
  // NV21 interleaves V before U, so libyuv writes V through the pointer called u. The YV12 locator
  // points that at the second chroma plane, which is where I420 keeps V.
  SplitChroma(src, dst, width, height, set_yuvptr_YV12);
}

// Reversing the bytes of a plane turns it by 180 degrees: in a 4 x 2 plane, index 1 moves to 6.
// Each plane is reversed alone so that the planes keep their order.
void FlipYUV420_180D(uint8_t* frame, int width, int height) {
  if (!frame || !IsValidSize(width, height)) return;
  const int area = width * height;
  for (const int plane_bytes : {area, area / 4, area / 4}) {
    std::reverse(frame, frame + plane_bytes);
    frame += plane_bytes;
  }
}

void FillYUV420Black(uint8_t* frame, int width, int height) {
  if (!frame || !IsValidSize(width, height)) return;
  const int area = width * height;
  std::fill_n(frame, area, 0);
  // Half the area covers both chroma planes at once, so their order does not matter.
  std::fill_n(frame + area, area / 2, kNeutralChroma);
}
