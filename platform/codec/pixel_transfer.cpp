/*
 * Converts pictures between sizes, layouts, ranges and matrices with libyuv. A transfer first
 * scales in the source's own layout when the sizes differ, then converts at equal size by one of
 * four routes, depending on which side is BGRA. Steps that cannot be done in one call pass through
 * intermediate buffers from per-thread pools. The matrix tag travels with the pixels and has to be
 * right before each conversion, since it selects the coefficients.
 */
#include "platform/codec/pixel_transfer.h"

#include <libyuv/convert.h>
#include <libyuv/convert_argb.h>
#include <libyuv/convert_from.h>
#include <libyuv/convert_from_argb.h>
#include <libyuv/planar_functions.h>
#include <libyuv/scale.h>
#include <libyuv/scale_argb.h>
#include <libyuv/scale_uv.h>

#include <algorithm>
#include <cmath>

namespace platform::codec {
namespace {

using LevelTable = std::array<uint8_t, 256>;

// Each kind of intermediate picture has a pool for each thread, so that a steady stream allocates nothing.
enum class Step { kScaled, kRgb, kPlanar, kCount };

// A pool keeps spares of one format only, so steps sharing a pool would throw away each other's
// buffers whenever their formats differ. One transfer may hold a buffer of every step at once.
PixelBufferRef Intermediate(Step step, const PictureFormat& format) {
  thread_local std::array<PixelBufferPool, static_cast<size_t>(Step::kCount)> pools;
  return pools[static_cast<size_t>(step)].Take(format);
}

// Maps each level linearly so that from_zero lands on to_zero, then rounds and clamps. With (16,
// 255. / 219, 0) level 16 gives 0, 126 gives 128 and 235 gives 255; levels below 16 clamp to 0.
LevelTable MakeLevelTable(double from_zero, double scale, double to_zero) {
  LevelTable table;
  for (size_t level = 0; level < table.size(); ++level) {
    table[level] = std::clamp(std::lround((level - from_zero) * scale + to_zero), 0L, 255L);
  }
  return table;
}

// The buffer holds levels of the other range.
void ConvertToOwnRange(PixelBuffer& buffer) {
  // The first table is for luma, which spans 219 steps up from 16 in video range. The second is
  // for chroma, which spans 224 steps centred on 128, so neutral grey stays at 128.
  static const LevelTable kToFull[] = {MakeLevelTable(16, 255. / 219, 0), MakeLevelTable(128, 255. / 224, 128)};
  static const LevelTable kToVideo[] = {MakeLevelTable(0, 219. / 255, 16), MakeLevelTable(128, 224. / 255, 128)};
  const PictureFormat& format = buffer.format();
  for (int plane = 0; plane < format.plane_count(); ++plane) {
    // The buffer's format already names the range wanted, so it selects the direction of the
    // conversion.
    const LevelTable& table = (format.range == PixelRange::kFull ? kToFull : kToVideo)[plane != 0];
    for (int y = 0; y < format.PlaneHeight(plane); ++y) {
      uint8_t* row = buffer.plane(plane) + y * buffer.stride(plane);
      std::transform(row, row + format.RowBytes(plane), row, [&](uint8_t level) { return table[level]; });
    }
  }
}

// Between pictures of one layout.
void ScalePlanes(const PictureView& from, PixelBuffer& to) {
  for (int plane = 0; plane < from.format.plane_count(); ++plane) {
    // The three libyuv functions take the same arguments and differ in the size of a sample.
    // Scaling NV12 chroma as single bytes would blend Cb with Cr.
    const auto scale = [&](auto function) {
      function(from.planes[plane], from.strides[plane], from.format.PlaneWidth(plane), from.format.PlaneHeight(plane),
               to.plane(plane), to.stride(plane), to.format().PlaneWidth(plane), to.format().PlaneHeight(plane),
               libyuv::kFilterBox);
    };
    switch (from.format.BytesPerSample(plane)) {
      case 1:
        scale(libyuv::ScalePlane);
        break;
      case 2:
        scale(libyuv::UVScale);
        break;
      default:
        scale(libyuv::ARGBScale);
    }
  }
}

void CopyPlane(const PictureView& from, PixelBuffer& to, int plane) {
  libyuv::CopyPlane(from.planes[plane], from.strides[plane], to.plane(plane), to.stride(plane),
                    from.format.RowBytes(plane), from.format.PlaneHeight(plane));
}

// Moves the samples as they are, between equal layouts or the two YUV ones.
void Repack(const PictureView& from, PixelBuffer& to) {
  // Plane 0 is luma or the whole BGRA picture, and is copied in every case. BGRA has no further
  // planes, so the loop below does nothing for it.
  CopyPlane(from, to, 0);
  const int width = from.format.PlaneWidth(1);
  const int height = from.format.PlaneHeight(1);
  if (from.format.layout == to.format().layout) {
    for (int plane = 1; plane < from.format.plane_count(); ++plane) CopyPlane(from, to, plane);
  } else if (from.format.layout == PixelLayout::kNv12) {
    libyuv::SplitUVPlane(from.planes[1], from.strides[1], to.plane(1), to.stride(1), to.plane(2), to.stride(2), width,
                         height);
  } else {
    libyuv::MergeUVPlane(from.planes[1], from.strides[1], from.planes[2], from.strides[2], to.plane(1), to.stride(1),
                         width, height);
  }
}

// The constants must match both matrix and range of the source, or colours shift and contrast
// changes.
const libyuv::YuvConstants* ConstantsOf(const PictureView& picture) {
  const bool full = picture.format.range == PixelRange::kFull;
  if (picture.matrix == ColorMatrix::kBt709) return full ? &libyuv::kYuvF709Constants : &libyuv::kYuvH709Constants;
  return full ? &libyuv::kYuvJPEGConstants : &libyuv::kYuvI601Constants;
}

void YuvToBgra(const PictureView& from, PixelBuffer& to) {
  if (from.format.layout == PixelLayout::kNv12) {
    libyuv::NV12ToARGBMatrix(from.planes[0], from.strides[0], from.planes[1], from.strides[1], to.plane(0),
                             to.stride(0), ConstantsOf(from), to.width(), to.height());
  } else {
    libyuv::I420ToARGBMatrix(from.planes[0], from.strides[0], from.planes[1], from.strides[1], from.planes[2],
                             from.strides[2], to.plane(0), to.stride(0), ConstantsOf(from), to.width(), to.height());
  }
}

void BgraToYuv(const PictureView& from, PixelBuffer& to) {
  const bool full = to.format().range == PixelRange::kFull;
  // The libyuv calls below use BT.601 coefficients whatever the destination was tagged before.
  to.set_matrix(ColorMatrix::kBt601);
  if (to.format().layout == PixelLayout::kI420) {
    (full ? libyuv::ARGBToJ420 : libyuv::ARGBToI420)(from.planes[0], from.strides[0], to.plane(0), to.stride(0),
                                                     to.plane(1), to.stride(1), to.plane(2), to.stride(2), to.width(),
                                                     to.height());
  } else if (!full) {
    libyuv::ARGBToNV12(from.planes[0], from.strides[0], to.plane(0), to.stride(0), to.plane(1), to.stride(1),
                       to.width(), to.height());
  } else {
    // Full-range NV12 takes two steps: the nested call fills an I420 picture through the first
    // branch, so it goes no deeper, and Repack then interleaves the chroma.
    const auto planar = Intermediate(Step::kPlanar, {PixelLayout::kI420, to.width(), to.height(), PixelRange::kFull});
    BgraToYuv(from, *planar);
    Repack(planar->view(), to);
  }
}

void YuvToYuv(const PictureView& from, PixelBuffer& to) {
  // Another matrix changes luma and chroma together, which no table per plane can do, so this case
  // goes through RGB. The two RGB conversions also take care of the range. In the other cases the
  // samples keep the source's matrix and the destination takes over its tag.
  if (from.matrix == ColorMatrix::kBt709 && to.matrix() == ColorMatrix::kBt601) {
    const auto rgb = Intermediate(Step::kRgb, {PixelLayout::kBgra, to.width(), to.height()});
    YuvToBgra(from, *rgb);
    BgraToYuv(rgb->view(), to);
    return;
  }
  to.set_matrix(from.matrix);
  Repack(from, to);
  // Repack has moved the levels unchanged, so they are still in the source's range here.
  if (from.format.range != to.format().range) ConvertToOwnRange(to);
}

void ConvertAtSameSize(const PictureView& from, PixelBuffer& to) {
  const bool from_rgb = from.format.layout == PixelLayout::kBgra;
  if (to.format().layout == PixelLayout::kBgra) {
    from_rgb ? Repack(from, to) : YuvToBgra(from, to);
  } else {
    from_rgb ? BgraToYuv(from, to) : YuvToYuv(from, to);
  }
}

}  // namespace

void Transfer(const PictureView& source, PixelBuffer& destination) {
  PictureFormat scaled_format = source.format;
  scaled_format.width = destination.width();
  scaled_format.height = destination.height();
  // Layout and range were copied from the source, so this compares nothing but the size.
  if (scaled_format == source.format) {
    // No scaling is needed.
    ConvertAtSameSize(source, destination);
  } else if (scaled_format == destination.format() && source.matrix == destination.matrix()) {
    // With layout, range and matrix alike, scaling alone finishes the work and needs no
    // intermediate picture.
    ScalePlanes(source, destination);
  } else {
    const auto scaled = Intermediate(Step::kScaled, scaled_format);
    // The pool hands out buffers tagged BT.601; without this a scaled BT.709 picture would be
    // converted with the wrong constants.
    scaled->set_matrix(source.matrix);
    ScalePlanes(source, *scaled);
    ConvertAtSameSize(scaled->view(), destination);
  }
}

PixelBufferRef Converted(const PictureView& source, PixelLayout layout, PixelRange range) {
  if (!source.IsValid()) return nullptr;
  auto buffer = PixelBuffer::Create({layout, source.format.width, source.format.height, range});
  // Tagging the buffer like the source makes Transfer keep BT.709 YUV as it is instead of
  // converting it to BT.601. A BGRA source still ends up as BT.601 when YUV is asked for.
  buffer->set_matrix(source.matrix);
  Transfer(source, *buffer);
  return buffer;
}

}  // namespace platform::codec
