#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace service::skarn {

// A stream's media, read whole from an MPEG-TS file: H.264 access units as the file has them (Annex B, parameter
// sets before each key frame) and ADTS audio frames, with their times in ms.
struct MediaFile {
  struct VideoFrame {
    std::string data;
    int64_t dts_ms = 0;
    int64_t pts_ms = 0;
    bool key = false;
  };
  struct AudioFrame {
    std::string adts;
    int64_t pts_ms = 0;
  };

  // Throws when the file cannot be read.
  static MediaFile Load(const std::filesystem::path& path);

  std::vector<VideoFrame> video;
  std::vector<AudioFrame> audio;
  int64_t duration_ms = 0;
  int width = 0, height = 0;
};

}  // namespace service::skarn
