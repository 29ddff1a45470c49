/*
 * Describes a picture by plane pointers and strides and copies it into one packed buffer, luma
 * first and then chroma. CopyToDst works out where each plane goes and calls CopyPlaneToDst, which
 * picks the row length for the format and leaves the copying to CopyInner. The frame keeps only
 * pointers, so the source memory must outlive its use.
 */
#include "rtc/video/types/yuv_frame.h"

#include <cstring>

#include "rtc/mistra_base/log/log.h"

namespace mistra::video {
namespace {

bool IsSupported(PixelFormat format) { return format == PixelFormat::kI420 || format == PixelFormat::kNv12; }

}  // namespace

int YUVFrame::Size() const {
  if (IsSupported(pixel_format)) return width * height * 3 / 2;
  MISTRA_LOG(kError, "get Size of YUVType: {}not support.", pixel_format);
  return 0;
}

void YUVFrame::CopyPlaneToDst(PlaneType plane, uint8_t* destination) const {
  const bool planar = pixel_format == PixelFormat::kI420;
  if (!IsSupported(pixel_format)) {
    MISTRA_LOG(kError, "CopyPlaneToDst of PixelFormat: {}not support.", pixel_format);
  } else if (plane == PlaneType::kY) {
    CopyInner(destination, planes[0], width, strides[0], height);
  } else if (plane == PlaneType::kU) {
    // In NV12 this plane holds U and V interleaved, so a row is a full width of bytes; a call for
    // kV then does nothing.
    CopyInner(destination, planes[1], planar ? width / 2 : width, strides[1], height / 2);
  } else if (planar && plane == PlaneType::kV) {
    CopyInner(destination, planes[2], width / 2, strides[2], height / 2);
  } else if (planar) {
    MISTRA_LOG(kError, "CopyPlaneToDst: plane index is error.");
  }
}

void YUVFrame::CopyToDst(uint8_t* destination) const {
  if (!IsSupported(pixel_format)) return;
  const int luma_size = width * height;
  CopyPlaneToDst(PlaneType::kY, destination);
  CopyPlaneToDst(PlaneType::kU, destination + luma_size);
  // For I420 at 4x4, U starts at 16 and V at 20.
  CopyPlaneToDst(PlaneType::kV, destination + luma_size + luma_size / 4);
}

void YUVFrame::SetPlaneFromSrc(PlaneType plane, const uint8_t* source, int stride) {
  if (!IsSupported(pixel_format))
    return MISTRA_LOG(kError, "CopyPlaneFromSrc of PixelFormat: {}not support.", pixel_format);
  const int index = plane == PlaneType::kY || plane == PlaneType::kU ? static_cast<int>(plane) : 2;
  planes[index] = source;
  strides[index] = stride;
}

void YUVFrame::CopyInner(uint8_t* destination, const uint8_t* source, int row_bytes, int stride, int rows) {
  if (row_bytes <= 0 || rows <= 0) return;
  // Without padding between rows the plane is one block; otherwise each row is copied and its
  // padding dropped.
  if (row_bytes == stride) {
    std::memcpy(destination, source, static_cast<size_t>(row_bytes) * rows);
    return;
  }
  for (ptrdiff_t row = 0; row < rows; ++row)
    std::memcpy(destination + row * row_bytes, source + row * stride, row_bytes);
}

}  // namespace mistra::video
