#pragma once

#include "platform/task/clock.h"
#include "rtc/wavo/aliases.h"

namespace wavo {

// Measures stutters of audio playout: a long gap between played frames, or several short ones within a second. One
// thread at a time.
class AudioStutterStatistics {
 public:
  // Times are milliseconds.
  struct Stats {
    uint32_t stutter_count = 0;  // Of the period.
    uint32_t stutter_time = 0;
    uint32_t total_stutter_time = 0;
    uint32_t capped_stutter_time = 0;  // With each period counted at most 5 s.
    uint32_t measured_time = 0;
  };

  void SetStutterThreshold(uint32_t ms) { threshold_ = std::chrono::milliseconds(ms); }
  // Once per played frame. `idle`: there was nothing to play.
  void Update(bool idle, bool muted, bool low_volume);
  // Ends the period.
  Stats GetAndResetStats();
  // Periods that are not valid stay out of the results.
  void SetValid(bool valid);
  void Reset();

 private:
  struct Tally {
    uint32_t count = 0;
    task::Duration time{0};
  };

  void StartPeriod();
  void CountGap(task::Duration gap, task::Duration allowance);
  void CloseGroup(task::TimePoint now);

  task::Duration threshold_ = std::chrono::milliseconds(500);
  task::TimePoint start_ = task::Now();
  task::TimePoint last_update_ = start_;
  task::TimePoint last_played_ = start_;
  task::TimePoint group_start_ = start_;
  Tally stutters_;
  Tally short_delays_;
  task::Duration total_time_{0};
  task::Duration capped_time_{0};
  bool valid_ = true;
};

}  // namespace wavo
