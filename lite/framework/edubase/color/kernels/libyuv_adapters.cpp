/*
 * Adapts libyuv's full-range conversions to the ColorKernel signature, so that the dispatcher can
 * treat them like the other kernels. Planes crops the frame to an even size, while the RGB stride
 * keeps the full width, so an odd last column is stepped over. One group calls libyuv's
 * whole-frame functions, which choose rows for the processor themselves; the other loops over rows
 * and calls the plain C row functions.
 */
#include <libyuv/convert.h>
#include <libyuv/convert_argb.h>
#include <libyuv/convert_from_argb.h>
#include <libyuv/row.h>

#include <vector>

#include "lite/framework/edubase/color/frame_geometry.h"
#include "lite/framework/edubase/color/kernels/kernels.h"

using BaseLib::Color::CanConvert;
using BaseLib::Color::Planes;

namespace {

// Works for any libyuv function with ARGBToJ420's signature. The source stride has no padding: a
// 24-bit picture 5 pixels wide advances 15 bytes a row, of which 12 are converted.
void ConvertFrame(decltype(libyuv::ARGBToJ420) convert, int bytes_per_pixel, const uint8_t* src, uint8_t* dst,
                  unsigned width, unsigned height) {
  if (!CanConvert(src, dst, width, height)) return;
  const Planes out(dst, width, height);
  convert(src, width * bytes_per_pixel, out.y, out.width, out.u, out.chroma_width, out.v, out.chroma_width, out.width,
          out.height);
}

// Takes two adjacent source rows, `stride` bytes apart. `row` must be even, because both rows
// share the chroma row at row / 2. The UV function reads the second row itself, through the
// stride, to average 2 x 2 blocks.
void ConvertRowPairPortably(const uint8_t* argb, int stride, const Planes<uint8_t>& out, int row) {
  libyuv::ARGBToUVJRow_C(argb, stride, out.URow(row), out.VRow(row), out.width);
  libyuv::ARGBToYJRow_C(argb, out.YRow(row), out.width);
  libyuv::ARGBToYJRow_C(argb + stride, out.YRow(row + 1), out.width);
}

}  // namespace

void I420ToARGB_SSSE3(const uint8_t* src, uint8_t* dst, unsigned width, unsigned height, const _yuv2rgb_param*,
                      SetYuvPtr) {
  if (!CanConvert(src, dst, width, height)) return;
  const Planes in(src, width, height);
  libyuv::J420ToARGB(in.y, in.width, in.u, in.chroma_width, in.v, in.chroma_width, dst, width * 4, in.width, in.height);
}

void I420ToARGB_AVX2(const uint8_t* src, uint8_t* dst, unsigned width, unsigned height, const _yuv2rgb_param*,
                     SetYuvPtr) {
  if (!CanConvert(src, dst, width, height)) return;
  const Planes in(src, width, height);
  for (int row = 0; row < in.height; ++row) {
    // The 4:2:2 row function wants one chroma row for each luma row. URow and VRow halve the row
    // number, so rows 2 and 3 both get chroma row 1, which makes it serve 4:2:0.
    libyuv::I422ToARGBRow_C(in.YRow(row), in.URow(row), in.VRow(row), dst + row * width * 4, &libyuv::kYuvJPEGConstants,
                            in.width);
  }
}

void ARGBToI420_SSSE3(const uint8_t* src, uint8_t* dst, unsigned width, unsigned height, const _yuv2rgb_param*,
                      SetYuvPtr) {
  ConvertFrame(libyuv::ARGBToJ420, 4, src, dst, width, height);
}

void RGB24ToI420_SSSE3(const uint8_t* src, uint8_t* dst, unsigned width, unsigned height, const _yuv2rgb_param*,
                       SetYuvPtr) {
  ConvertFrame(libyuv::RGB24ToJ420, 3, src, dst, width, height);
}

void ARGBToI420_AVX2(const uint8_t* src, uint8_t* dst, unsigned width, unsigned height, const _yuv2rgb_param*,
                     SetYuvPtr) {
  if (!CanConvert(src, dst, width, height)) return;
  const Planes out(dst, width, height);
  for (int row = 0; row < out.height; row += 2) ConvertRowPairPortably(src + row * width * 4, width * 4, out, row);
}

void RGB24ToI420_AVX2(const uint8_t* src, uint8_t* dst, unsigned width, unsigned height, const _yuv2rgb_param*,
                      SetYuvPtr) {
  if (!CanConvert(src, dst, width, height)) return;
  const Planes out(dst, width, height);
  // Holds one row pair as ARGB and is reused for each pair, so a frame costs one allocation.
  std::vector<uint8_t> widened(size_t{2} * width * 4);
  for (int row = 0; row < out.height; row += 2) {
    // Unpadded rows lie back to back, so one call widens both as a single run of 2 * width pixels.
    // For width 6, 36 bytes become 48 and the second row starts at byte 24, which is the stride
    // passed on below.
    libyuv::RGB24ToARGBRow_C(src + row * width * 3, widened.data(), 2 * width);
    ConvertRowPairPortably(widened.data(), width * 4, out, row);
  }
}
