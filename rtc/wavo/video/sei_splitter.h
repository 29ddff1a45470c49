#pragma once

#include <set>
#include <vector>

#include "rtc/wavo/video/wire_codes.h"

namespace wavo {

struct SeiUnits {
  std::vector<VideoFrame> messages;  // In stream order: copies of the frame, each with one decoded payload as its data.
  std::optional<uint8_t> unsupported_type;  // Of the first unit that was passed over.
};

SeiUnits SplitSeiUnits(const VideoFrame& frame, const std::set<uint8_t>& supported_types);

}  // namespace wavo
