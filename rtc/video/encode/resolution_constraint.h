#pragma once

#include <optional>

#include "rtc/video/types/geometry.h"

namespace mistra::video {

// Turns the size that the caller asked for into one that suits the shared screen.
struct VykCVideoResolutionConstraint {
  // The screen is empty for other sources. Both sides come out as multiples of 8.
  Size adjustResolutionWithScreenResolution(Size screen) const;

  std::optional<Size> originEncodeResolution;
  int originEncodeBitrate = 0;  // kbit/s; 0 when none was given.
};

}  // namespace mistra::video
