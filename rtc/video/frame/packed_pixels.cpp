/*
 * Copies pixel buffers to and from tightly packed bytes, plane by plane. Packed gives the extent
 * of each plane in the bytes, while the buffer's own stride places the rows in memory. Both
 * directions compare the byte count with packedSize before copying, and the way back also fills
 * the chroma edges that the packed form lacks.
 */
#include "rtc/video/frame/packed_pixels.h"

#include <algorithm>

#include "rtc/mistra_base/log/log.h"
#include "rtc/video/types/yuv_frame.h"

namespace mistra::video {
namespace {

using platform::codec::PictureFormat;
using platform::codec::PixelLayout;

struct PackedPlane {
  int row_bytes;
  int rows;
};

// Halves round down here: a 5 x 4 I420 picture has chroma planes of 2 x 2. An interleaved NV12 row
// holds two bytes per sample, hence the full width.
PackedPlane Packed(const PictureFormat& format, int plane) {
  if (plane == 0) return {format.RowBytes(0), format.height};
  return {format.layout == PixelLayout::kNv12 ? format.width : format.width / 2, format.height / 2};
}

// Repeats the last packed chroma sample and row where an odd size has one more, which would otherwise show old pixels.
void FillOddEdges(PixelBuffer& buffer, int plane) {
  constexpr uint8_t kNoColor = 128;
  const PictureFormat& format = buffer.format();
  const int sample = format.BytesPerSample(plane);
  const int row_bytes = format.RowBytes(plane);
  // With a single row or column the halved chroma size is 0, so there is no sample to repeat and
  // the plane gets the neutral 128.
  const bool has_chroma = format.width > 1 && format.height > 1;
  // Must run from the top down: the extra last row copies the one above it, whose last sample has
  // been filled by then. At width 5 the third sample repeats the second.
  for (int y = 0; y < format.PlaneHeight(plane); ++y) {
    uint8_t* row = buffer.plane(plane) + y * buffer.stride(plane);
    if (!has_chroma) {
      std::fill_n(row, row_bytes, kNoColor);
    } else if (y == format.height / 2) {
      std::copy_n(row - buffer.stride(plane), row_bytes, row);
    } else if (format.width % 2 != 0) {
      std::copy_n(row + row_bytes - 2 * sample, sample, row + row_bytes - sample);
    }
  }
}

}  // namespace

size_t VykCPixelBufferToNSDataConverter::packedSize(const PixelBuffer& buffer) {
  // Widened before multiplying, so that the product is not computed in int.
  const size_t pixels = static_cast<size_t>(buffer.width()) * buffer.height();
  return buffer.format().layout == PixelLayout::kBgra ? pixels * 4 : pixels * 3 / 2;
}

CopyOnWriteBuffer VykCPixelBufferToNSDataConverter::dataFromPixelBuffer(const PixelBuffer& buffer) {
  CopyOnWriteBuffer data(packedSize(buffer));
  // The buffer was made with the packed size, so the size check inside passes.
  copyPixelBufferToData(buffer, {data.MutableData(), data.size()});
  return data;
}

bool VykCPixelBufferToNSDataConverter::copyPixelBufferToData(const PixelBuffer& buffer, std::span<uint8_t> data) {
  if (data.size() != packedSize(buffer)) return false;
  for (int plane = 0; plane < buffer.format().plane_count(); ++plane) {
    const auto [row_bytes, rows] = Packed(buffer.format(), plane);
    YUVFrame::CopyInner(data.data(), buffer.plane(plane), row_bytes, buffer.stride(plane), rows);
    data = data.subspan(row_bytes * rows);
  }
  // Odd sizes can leave bytes that no plane uses. A 5 x 4 I420 picture has 30 bytes, of which the
  // planes take 20 + 4 + 4, and the last 2 become 0 instead of staying undefined.
  std::ranges::fill(data, 0);
  return true;
}

bool VykCPixelBufferToNSDataConverter::copyDataToPixelBuffer(ByteSpan data, PixelBuffer& buffer) {
  if (data.size() != packedSize(buffer)) {
    MISTRA_LOG(kError, "Data size is not equal to pixelBuffer's size");
    return false;
  }
  for (int plane = 0; plane < buffer.format().plane_count(); ++plane) {
    const auto [row_bytes, rows] = Packed(buffer.format(), plane);
    for (int y = 0; y < rows; ++y) {
      std::copy_n(data.data(), row_bytes, buffer.plane(plane) + y * buffer.stride(plane));
      data = data.subspan(row_bytes);
    }
    // Plane 0 is packed in full; only chroma can lack an edge.
    if (plane > 0) FillOddEdges(buffer, plane);
  }
  return true;
}

}  // namespace mistra::video
