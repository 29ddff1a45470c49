#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace mistra::audio {

struct AudioStats {
  // Peaks since the last reading, before and after the voice processing.
  int32_t capture_energy = 0;
  int32_t processed_energy = 0;
  // The milliseconds that the last 100 blocks took; 0 when the thread has stalled.
  int32_t capture_thread_healthy = 0;
  int32_t playout_thread_healthy = 0;
  // Of the abnormal-audio detector, if it has run since the last reading.
  std::optional<int32_t> capture_detection_cnt;
  std::optional<int32_t> capture_long_silent_cnt;
  std::optional<int32_t> capture_magnitude_overload_cnt;
  std::optional<int32_t> capture_sample_lost_cnt;
  std::optional<uint32_t> capture_detection_state;

  std::string ToString() const;
};

}  // namespace mistra::audio
