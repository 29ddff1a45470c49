/*
 * Declares the Opus implementation of AudioEncoder, which owns its libopus encoder and carries a
 * half-filled long frame from one Encode call to the next.
 */
#pragma once

#include <vector>

#include "rtc/wavo/audio/audio_encoder.h"

// Declared globally to keep opus.h out of this header; inside the namespace it needs the leading
// colons.
struct OpusEncoder;

namespace wavo::audio {

class OpusEncoder : public AudioEncoder {
 public:
  bool Init(const AudioEncodeParams& params) override;
  AudioEncodeParams GetEncodeParams() const override { return params_; }
  void SetBitrate(int bits_per_second) override;
  void SetFrameLength(int ms) override;
  size_t GetFrameLengthInBytes() const override;
  std::unique_ptr<AudioPacket> Encode(std::unique_ptr<AudioPacket> pcm) override;
  void Reset() override;

  void Close() { encoder_.reset(); }

 private:
  struct Destroy {
    void operator()(::OpusEncoder* encoder) const;
  };

  void ApplyFrameLength(int ms);
  std::unique_ptr<AudioPacket> EncodeFrame(std::unique_ptr<AudioPacket> packet);

  AudioEncodeParams params_;
  // Empty when no change of length is waiting.
  std::optional<int> pending_frame_length_;
  std::unique_ptr<::OpusEncoder, Destroy> encoder_;
  std::unique_ptr<AudioPacket> first_half_;
  std::vector<uint8_t> output_;
};

}  // namespace wavo::audio
