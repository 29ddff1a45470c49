/*
 * Decodes Opus packets to interleaved 16-bit samples with a libopus decoder that lives across
 * packets. Decode has Prepare supply a decoder for the packet's format first, and the factory
 * builds this class for Opus and gives null for other formats.
 */
#include <opus.h>

#include "rtc/mistra_base/log/log.h"
#include "rtc/wavo/audio/audio_decoder.h"

namespace wavo::audio {
namespace {

using mistra::audio::AudioMetadata;

class OpusDecoder : public AudioDecoder {
 public:
  std::optional<size_t> Decode(const AudioMetadata& format, std::span<const uint8_t> encoded,
                               std::span<int16_t> out) override {
    if (encoded.empty() || !Prepare(format)) return std::nullopt;
    // libopus counts samples per channel, so the capacity is divided by the channels and the
    // result multiplied: 960 decoded stereo frames return 1920.
    const int frames =
        opus_decode(decoder_.get(), encoded.data(), encoded.size(), out.data(), out.size() / format.channels, 0);
    if (frames >= 0) return frames * format.channels;
    MISTRA_LOG(kError, "OpusDecoder decode failed {}", opus_strerror(frames));
    return std::nullopt;
  }

 private:
  bool Prepare(const AudioMetadata& format) {
    if (decoder_ && format == format_) return true;
    int error = OPUS_OK;
    decoder_.reset(opus_decoder_create(format.sample_rate, format.channels, &error));
    // Kept even when creation failed; the null decoder_ still makes the next call try again.
    format_ = format;
    if (!decoder_) MISTRA_LOG(kInfo, "create OpusDecoder failed {}", opus_strerror(error));
    return decoder_ != nullptr;
  }

  std::unique_ptr<::OpusDecoder, decltype(&opus_decoder_destroy)> decoder_{nullptr, opus_decoder_destroy};
  AudioMetadata format_;
};

}  // namespace

std::unique_ptr<AudioDecoder> DefaultAudioDecoderFactory::CreateAudioDecoder(AudioCodecFormat format) {
  return format == AudioCodecFormat::kOpus ? std::make_unique<OpusDecoder>() : nullptr;
}

}  // namespace wavo::audio
