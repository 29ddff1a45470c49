/*
 * Turns regions of interest into one quantiser offset per 16x16 block, where a higher level gives
 * a more negative offset, down to -12.
 */
#include "rtc/video/codec/roi_map.h"

#include <algorithm>

namespace mistra::video {

std::vector<float> TransformRoiMap(const std::vector<RoiConfigInfo>& regions, int width, int height) {
  constexpr uint32_t kBlock = 16;
  constexpr int kMaxLevel = 12;
  const uint32_t columns = (width + kBlock - 1) / kBlock;
  const uint32_t rows = (height + kBlock - 1) / kBlock;
  std::vector<float> map(columns * rows);
  for (const RoiConfigInfo& region : regions) {
    const float offset = -std::min<int>(region.level, kMaxLevel);
    // The ends are exclusive and cut at the picture's edge: y 20 with height 20 gives rows 1 and
    // 2.
    const uint32_t end_row = std::min((region.y + region.height) / kBlock + 1, rows);
    const uint32_t end_column = std::min((region.x + region.width) / kBlock + 1, columns);
    for (uint32_t row = region.y / kBlock; row < end_row; ++row) {
      for (uint32_t column = region.x / kBlock; column < end_column; ++column) {
        float& entry = map[row * columns + column];
        // Where regions overlap the most negative offset wins, whatever their order.
        entry = std::min(entry, offset);
      }
    }
  }
  return map;
}

}  // namespace mistra::video
