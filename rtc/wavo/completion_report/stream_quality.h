#pragma once

#include <map>

#include "rtc/wavo/completion_report/completion_report.h"

namespace wavo {

// What one stay has shown of a remote video stream. Times are monotonic milliseconds.
struct StreamQuality {
  void OnFrameRate(uint32_t frame_rate, bool in_background);
  void OnVideoBlock(uint64_t duration_ms);
  // Whether the user has been looking at nothing for a while. The stream is subscribed.
  bool IsRenderBlackStrict() const;

  ReportTime subscribed;
  ReportTime rendered;
  bool waited_in_background = false;  // Which says nothing about the stream.
  uint32_t reference_strategy = 0;

  uint64_t block_time = 0;
  uint64_t capped_block_time = 0;
  uint32_t block_count = 0;

  uint64_t last_frames = 0;
  uint32_t samples_without_frames = 0;
  bool was_black = false;
};

using StreamQualities = std::map<std::pair<uint64_t, StreamType>, StreamQuality>;  // By tiny id and stream.

}  // namespace wavo
