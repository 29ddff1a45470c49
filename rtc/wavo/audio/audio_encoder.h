#pragma once

#include <optional>

#include "rtc/wavo/audio/audio_types.h"

namespace wavo::audio {

// The room's encoders work on packets: PCM in the payload goes in, 20 ms at a time.
class AudioEncoder {
 public:
  virtual ~AudioEncoder() = default;

  virtual bool Init(const AudioEncodeParams& params) = 0;
  virtual AudioEncodeParams GetEncodeParams() const = 0;
  virtual void SetBitrate(int bits_per_second) = 0;
  // Takes effect between two frames, so that no sound is lost.
  virtual void SetFrameLength(int ms) = 0;
  virtual size_t GetFrameLengthInBytes() const = 0;
  // Null for the first half of a 40 ms frame, and after a logged failure.
  virtual std::unique_ptr<AudioPacket> Encode(std::unique_ptr<AudioPacket> pcm) = 0;
  // Back to 20 ms frames, with nothing held.
  virtual void Reset() = 0;
};

class DefaultAudioEncoderFactory {
 public:
  // Null for anything but Opus.
  static std::unique_ptr<AudioEncoder> CreateEncoder(AudioCodecFormat format);
};

}  // namespace wavo::audio
