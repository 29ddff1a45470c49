#pragma once

#include "rtc/video/decode/decoder.h"

namespace mistra::video {

class FFMpegVideoDecoder;

// Decodes H.264 into NV12. Frames that give no picture are passed over in silence.
class VykCSoftwareVideoDecoder final : public VykIVideoDecoderInterface {
 public:
  explicit VykCSoftwareVideoDecoder(Setup setup);
  ~VykCSoftwareVideoDecoder() override;

 private:
  void Decode(VideoFrame& frame, const FrameCompletion& complete) override;
  void Reset() override;

  std::unique_ptr<FFMpegVideoDecoder> decoder_;
  platform::codec::PixelBufferPool pool_;
};

}  // namespace mistra::video
