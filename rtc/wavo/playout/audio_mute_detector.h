#pragma once

#include <optional>
#include <span>

#include "platform/task/clock.h"
#include "rtc/wavo/aliases.h"

namespace wavo {

// Tells a silent or quiet sender from one that stutters. One thread at a time.
class AudioMuteDetector {
 public:
  void Detect(std::span<const int16_t> block);
  // Silent for two seconds.
  bool IsMute() const { return mute_; }
  // Quiet throughout the last 300 ms.
  bool IsLowVolume() const { return low_volume_; }

 private:
  std::optional<task::TimePoint> last_loud_time_;
  std::optional<task::TimePoint> window_start_;
  int window_peak_ = 0;
  bool mute_ = false;
  bool low_volume_ = false;
};

}  // namespace wavo
