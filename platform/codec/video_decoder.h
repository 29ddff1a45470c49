#pragma once

#include <memory>
#include <vector>

#include "platform/codec/pixel_buffer.h"
#include "platform/codec/video_sample.h"

namespace platform::codec {

// Decodes one H.264 or HEVC stream on the caller's thread.
class VideoDecoder {
 public:
  struct Picture {
    PixelBufferRef buffer;  // NV12.
    int64_t pts = 0;        // That of the sample it came from.
  };
  struct Output {
    std::vector<Picture> pictures;  // In presentation order, so with B frames those of earlier samples.
    int status = 0;                 // Negative when something could not be decoded; the decoder stays usable.
  };

  // The sets are ordered as in a stream. Null when the codec is not available.
  static std::unique_ptr<VideoDecoder> Create(VideoCodecType codec, const std::vector<NalUnit>& parameter_sets);

  virtual ~VideoDecoder() = default;

  virtual Output Decode(const VideoSample& sample) = 0;
  // Ends the stream and gives the pictures still held back.
  virtual Output Finish() = 0;
};

}  // namespace platform::codec
