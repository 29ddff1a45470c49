#pragma once

#include <deque>
#include <optional>

#include "platform/task/clock.h"
#include "rtc/wavo/aliases.h"

// What the video jitter buffer learns from the way frames arrive.
namespace wavo {

// Counts the frames of each of the last twenty seconds.
class InputRateHistory {
 public:
  void CountFrame(int output_fps);
  // Seconds whose count was a quarter or more off the output rate.
  int abnormal_windows() const;
  // Midway between the slowest and the fastest second.
  int GetPeriodMinMaxAverageFPS() const;
  int output_fps() const { return output_fps_; }

 private:
  struct Window {
    task::TimePoint start;
    int count = 0;
    bool abnormal = false;
  };

  std::optional<Window> open_;
  std::deque<Window> closed_;
  int output_fps_ = 0;
};

// The delay to add while frames are being lost for good.
class LossExtraDelay {
 public:
  void OnFramesDropped(int count);
  int ms() const { return delay_ms_; }

 private:
  std::optional<task::TimePoint> window_start_;
  task::TimePoint last_drop_;
  int dropped_ = 0;
  int delay_ms_ = 0;
};

}  // namespace wavo
