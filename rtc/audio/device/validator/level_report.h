#pragma once

#include <algorithm>
#include <chrono>

namespace mistra::audio {

// How often a device test reports its level.
inline std::chrono::milliseconds LevelReportPeriod(int interval_ms) {
  constexpr int kLeastMs = 200;
  return std::chrono::milliseconds(std::max(interval_ms, kLeastMs));
}

}  // namespace mistra::audio
