#pragma once

#include <memory>
#include <vector>

#include "platform/codec/pixel_buffer.h"
#include "platform/codec/video_sample.h"

namespace platform::codec {

// Encodes one real-time stream on the caller's thread: H.264 High with CABAC, or HEVC Main.
class VideoEncoder {
 public:
  struct Rates {
    int frame_rate = 15;
    int64_t bits_per_second = 768'000;  // Both average and limit: the stream runs at most half a second ahead of it.

    bool operator==(const Rates&) const = default;
  };
  struct Settings {
    VideoCodecType codec = VideoCodecType::kH264;
    int width = 0;  // Odd sizes lose their last column or row.
    int height = 0;
    Rates rates;
    int64_t key_frame_interval_ms = 1000;  // By the pictures' time stamps.
    bool allow_b_frames = false;           // H.264 only. Without them each picture comes out at once.
  };
  struct Output {
    std::vector<VideoSample> samples;
    int status = 0;  // Negative on failure; then make a new encoder.
  };

  // Null when the codec is not available or refuses the settings.
  static std::unique_ptr<VideoEncoder> Create(const Settings& settings);

  virtual ~VideoEncoder() = default;

  // Holds from the next picture on. HEVC has to start anew for it, with a key frame.
  virtual void SetRates(const Rates& rates) = 0;
  // Takes any layout and size, scaled to cover the encoder's. The stream names the picture's matrix, so another
  // matrix starts it anew. Time stamps must rise.
  virtual Output Encode(const PixelBuffer& picture, int64_t pts_ms, bool force_key_frame = false) = 0;
  // Ends the stream and gives the samples still held back.
  virtual Output Finish() = 0;
};

}  // namespace platform::codec
