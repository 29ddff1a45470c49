#include "lite/application/Brisa/util/misc/mouse_marker.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

void Zuz::PrintFrameCacheUtil::AddMousePointToARGB32Buffer(std::string& frame, QSize size, QPoint pointer) {
  constexpr uint32_t kRed = 0xFF0000;
  constexpr int kFrameWidthPerPixel = 150;
  constexpr int kSmallestSide = 8;
  const int side = std::max(size.width() / kFrameWidthPerPixel, kSmallestSide);
  const int half = side / 2;
  if (pointer.x() <= half || pointer.y() <= half || pointer.x() >= size.width() - 1 || pointer.y() >= size.height() - 1)
    return;

  const QPoint corner = pointer - QPoint(half, half);
  for (int y = corner.y(); y < std::min(corner.y() + side, size.height()); ++y) {
    const int inset = std::abs(y - pointer.y());
    for (int x = corner.x() + inset; x < std::min(corner.x() + side - inset, size.width()); ++x) {
      const size_t offset = (static_cast<size_t>(y) * size.width() + x) * sizeof kRed;
      if (offset + sizeof kRed <= frame.size()) std::memcpy(&frame[offset], &kRed, sizeof kRed);
    }
  }
}
