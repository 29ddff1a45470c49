#pragma once

#include "rtc/video/decode/decoder.h"

namespace mistra::video {

// Decodes HEVC with the application's decoder. Pictures go on from the thread on which that one calls back.
class VykCCustomVideoDecoder final : public VykIVideoDecoderInterface, private VideoDecodeCallback {
 public:
  using VykIVideoDecoderInterface::VykIVideoDecoderInterface;
  ~VykCCustomVideoDecoder() override { Reset(); }

 private:
  void Decode(VideoFrame& frame, const FrameCompletion& complete) override;
  void Reset() override;
  void OnDecodeDone(const DecodedDataS& picture, uint32_t cost_ms) override;
  bool createDecoder();

  IVykMistraVideoDecoder* decoder_ = nullptr;  // On loan from the factory.
  platform::codec::PixelBufferPool pool_;
  std::mutex mutex_;
  FrameCompletion complete_;  // Of the latest frame.
};

}  // namespace mistra::video
