/*
 * Turns one reading of the audio statistics into a single line of text.
 */
#include "rtc/audio/statistics/audio_stats.h"

#include <fmt/core.h>

namespace mistra::audio {

std::string AudioStats::ToString() const {
  std::string text = fmt::format(
      "AudioStats: [capture_energy: {} processed_energy: {} capture_thread_healthy: {} playout_thread_healthy: {}",
      capture_energy, processed_energy, capture_thread_healthy, playout_thread_healthy);
  const auto add = [&text](std::string_view name, const auto& value) {
    // Tests whether a value is present, not whether it is nonzero: a count of 0 is printed, while
    // a detector that has not run adds nothing.
    if (value) text += fmt::format(" {}: {}", name, *value);
  };
  add("capture_detection_cnt", capture_detection_cnt);
  add("capture_long_silent_cnt", capture_long_silent_cnt);
  add("capture_magnitude_overload_cnt", capture_magnitude_overload_cnt);
  add("capture_sample_lost_cnt", capture_sample_lost_cnt);
  add("capture_detection_state", capture_detection_state);
  return text + "]";
}

}  // namespace mistra::audio
