#pragma once

#include <array>
#include <vector>

#include "rtc/video/types/enums.h"

namespace mistra::video {

// A region that the encoder should spend more bits on.
struct RoiConfigInfo {
  uint32_t x = 0;
  uint32_t y = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  uint8_t level = 0;

  bool operator==(const RoiConfigInfo&) const = default;
};

// An I420 or NV12 picture in somebody else's memory. Packed, its chroma leaves out an odd last row and column.
struct YUVFrame {
  // In bytes, when packed.
  int Size() const;
  void CopyPlaneToDst(PlaneType plane, uint8_t* destination) const;
  void CopyToDst(uint8_t* destination) const;
  void SetPlaneFromSrc(PlaneType plane, const uint8_t* source, int stride);
  static void CopyInner(uint8_t* destination, const uint8_t* source, int row_bytes, int stride, int rows);

  std::array<const uint8_t*, 3> planes{};
  std::array<int, 3> strides{};
  int width = 0;
  int height = 0;
  PixelFormat pixel_format = PixelFormat::kI420;
  uint32_t pts = 0;
  std::vector<RoiConfigInfo> roi_configs;
};

}  // namespace mistra::video
