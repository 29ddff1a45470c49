#pragma once

#include <memory>

#include "rtc/audio/common_audio/audio_packet.h"
#include "rtc/mistra_base/buffer/copy_on_write_buffer.h"

namespace platform::codec {
class AudioPacketDecoder;
}

namespace mistra::live {

enum class AudioDecoderType : int32_t { kUnknown = 0, kPlatformAac = 1 };

// Turns encoded live packets into 16-bit interleaved PCM in the output format it is told.
class AudioDecoder {
 public:
  virtual ~AudioDecoder() = default;
  virtual AudioDecoderType GetDecoderType() const = 0;
  virtual void SetOutputSampleRate(int sample_rate) = 0;
  virtual void SetOutputChannels(int channels) = 0;
  virtual bool Decode(const audio::AudioPacket& in, audio::AudioPacket* out) = 0;
  virtual int GetInputSampleRate() const = 0;
  virtual int GetInputChannels() const = 0;
  virtual int GetOutputSampleRate() const = 0;
  virtual int GetOutputChannels() const = 0;
  virtual int GetInFrameLenInSamples() const = 0;
};

class AudioDecoderFactory {
 public:
  virtual ~AudioDecoderFactory() = default;
  virtual std::unique_ptr<AudioDecoder> CreateAudioDecoder(audio::AudioCodecFormat format) = 0;
};

// AAC and MP3, through the platform's decoders.
class DefaultAudioDecoderFactory : public AudioDecoderFactory {
 public:
  std::unique_ptr<AudioDecoder> CreateAudioDecoder(audio::AudioCodecFormat format) override;
};

// The platform decoder of the live path. It is set up by the first AAC sequence header (or the first MP3 frame) and
// again by a header whose profile, rate or channels change. A header never gives PCM.
class AppleAACDecoder : public AudioDecoder {
 public:
  static constexpr size_t kMaxPayload = 40960;

  AppleAACDecoder();
  ~AppleAACDecoder() override;

  AudioDecoderType GetDecoderType() const override { return AudioDecoderType::kPlatformAac; }
  void SetOutputSampleRate(int sample_rate) override { output_sample_rate_ = sample_rate; }
  void SetOutputChannels(int channels) override { output_channels_ = channels; }
  bool Decode(const audio::AudioPacket& in, audio::AudioPacket* out) override;
  int GetInputSampleRate() const override { return input_sample_rate_; }
  int GetInputChannels() const override { return input_channels_; }
  int GetOutputSampleRate() const override { return output_sample_rate_; }
  int GetOutputChannels() const override { return output_channels_; }
  int GetInFrameLenInSamples() const override { return frame_length_; }

 private:
  struct SavedMetadata {
    audio::AudioCodecFormat codec_format = audio::AudioCodecFormat::kOpus;
    int frame_length_ms = 20;
    int sample_rate = 48000;
    int channels = 1;
    int profile = 1;
  };

  bool InitInternal(const audio::AudioPacket& packet);

  bool started_ = false;
  int input_sample_rate_ = 48000;
  int input_channels_ = 2;
  int output_sample_rate_ = 48000;
  int output_channels_ = 2;
  int frame_length_ = 1024;
  std::unique_ptr<platform::codec::AudioPacketDecoder> converter_;
  SavedMetadata saved_;
};

}  // namespace mistra::live
