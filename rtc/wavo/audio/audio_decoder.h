#pragma once

#include <optional>

#include "rtc/wavo/audio/audio_types.h"

namespace wavo::audio {

class AudioDecoder {
 public:
  virtual ~AudioDecoder() = default;

  virtual bool Init(const mistra::audio::AudioMetadata&) { return true; }
  // Writes interleaved samples in the given format and returns their number. Fails if they do not fit.
  virtual std::optional<size_t> Decode(const mistra::audio::AudioMetadata& format, std::span<const uint8_t> encoded,
                                       std::span<int16_t> out) = 0;
};

class AudioDecoderFactory {
 public:
  virtual ~AudioDecoderFactory() = default;
  virtual std::unique_ptr<AudioDecoder> CreateAudioDecoder(AudioCodecFormat format) = 0;
};

class DefaultAudioDecoderFactory : public AudioDecoderFactory {
 public:
  // Null for anything but Opus.
  std::unique_ptr<AudioDecoder> CreateAudioDecoder(AudioCodecFormat format) override;
};

}  // namespace wavo::audio
