#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace platform::codec {

// Writes encoded H.264 or HEVC and AAC into an MP4 file as they are, with the index at the front of the finished
// file. Times are milliseconds for video and samples for audio. One thread at a time.
class Mp4Muxer {
 public:
  struct VideoTrack {
    bool hevc = false;
    std::vector<uint8_t> configuration;  // avcC or hvcC.
    int width = 0;
    int height = 0;
    int rotation = 0;  // Degrees clockwise.
  };
  struct AudioTrack {
    std::vector<uint8_t> configuration;  // The AudioSpecificConfig.
    int sample_rate = 0;
    int channels = 0;
    int priming_samples = 0;  // The encoder's delay, left out of the presentation.
  };

  // Null when the file cannot be made or neither track is given.
  static std::unique_ptr<Mp4Muxer> Create(const std::filesystem::path& path, const std::optional<VideoTrack>& video,
                                          const std::optional<AudioTrack>& audio);
  virtual ~Mp4Muxer() = default;

  // Length-prefixed NAL units (4-byte lengths). False when the file refuses the write.
  virtual bool WriteVideo(std::span<const uint8_t> sample, int64_t pts_ms, int64_t dts_ms, int64_t duration_ms,
                          bool key_frame) = 0;
  // One raw AAC frame of 1024 samples.
  virtual bool WriteAudio(std::span<const uint8_t> frame, int64_t pts_samples) = 0;
  // Writes the index; false when any write failed, and then the file is not a finished recording.
  virtual bool Finish() = 0;
  virtual int64_t written_bytes() const = 0;
};

}  // namespace platform::codec
