/*
 * Derives the encode size from the requested size and the size of the shared screen.
 */
#include "rtc/video/encode/resolution_constraint.h"

#include <algorithm>

#include "rtc/video/chain/logger.h"

namespace mistra::video {
namespace {

constexpr Size kDefaultOrigin{1920, 1080};
constexpr double kSmallWindowSide = 64;
constexpr int64_t kShortestSide = 16;

Size alignWidthTo8(Size size) {
  // Rounds down, but not below 16: 1366 becomes 1360, and 10 becomes 16.
  const auto align = [](int64_t side) { return std::max(side / 8 * 8, kShortestSide); };
  return MakeSize(align(size.width), align(size.height));
}

}  // namespace

Size VykCVideoResolutionConstraint::adjustResolutionWithScreenResolution(Size screen) const {
  VIDEO_LOG(kInfo, "Adjust encode resolution with input size: {}x{}", screen.width, screen.height);
  const Size origin = originEncodeResolution.value_or(Size{}).empty() ? kDefaultOrigin : *originEncodeResolution;
  if (screen.empty()) return alignWidthTo8(origin);
  if (screen.width > origin.width || screen.height > origin.height)
    return alignWidthTo8(AspectFit(screen, origin).size());
  // Enlarges tiny windows until the short side is 64: 100x32 becomes 200x64. From 64 up, the
  // factor is 1 and the size stays. A screen that is not empty keeps the divisor above zero.
  const double short_side = std::min({screen.width, screen.height, kSmallWindowSide});
  return alignWidthTo8({screen.width * kSmallWindowSide / short_side, screen.height * kSmallWindowSide / short_side});
}

}  // namespace mistra::video
