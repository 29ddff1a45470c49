#pragma once

#include <optional>

#include "rtc/audio/common_audio/audio_frame.h"
#include "rtc/audio/common_audio/audio_params.h"

namespace mistra::audio {

// The encoders of live streams and recordings work on frames.
class AudioEncoder {
 public:
  virtual ~AudioEncoder() = default;

  virtual bool Init(const AudioEncodeParams& params) = 0;
  virtual AudioEncodeParams GetEncodeParams() const = 0;
  virtual void SetBitrate(int bits_per_second) = 0;
  virtual void SetFrameLength(int ms) = 0;
  // The PCM that each Encode must be given; 0 before Init.
  virtual size_t GetFrameLengthInBytes() const = 0;
  // Nothing while the encoder primes itself, and after a logged failure.
  virtual std::optional<AudioFrame> Encode(const AudioFrame& frame) = 0;
  virtual void Reset() = 0;
};

class DefaultAudioEncoderFactory {
 public:
  // Null for anything but AAC, which gives raw AAC-LC access units.
  static std::unique_ptr<AudioEncoder> CreateEncoder(AudioCodecFormat format);
};

}  // namespace mistra::audio
