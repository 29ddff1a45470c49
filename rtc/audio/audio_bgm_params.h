#pragma once

#include <cstdint>
#include <string>

namespace mistra::audio {

// One piece of background music.
struct AudioBgmParams {
  std::string path;
  int32_t loop_count = 0;
  bool publish = true;
  bool is_short_file = false;
  int32_t preload_ms = 400;  // How far the player decodes ahead.
  int64_t start_time_ms = 0;
  int64_t end_time_ms = 0;
  bool enable_seek_precisely = false;
};

}  // namespace mistra::audio
