#pragma once

#include "rtc/wavo/audio/audio_encoder.h"
#include "rtc/wavo/local_channel.h"

namespace wavo {

// The Opus encoder of an audio channel that is given PCM. On the channel's runner, except GetStats.
class DefaultAudioEncoder final : public AudioSourceInterface {
 public:
  bool Init(const audio::AudioEncodeParams& params) { return encoder_->Init(params); }
  void Reset() { encoder_->Reset(); }
  std::unique_ptr<audio::AudioPacket> Encode(std::unique_ptr<audio::AudioPacket> pcm) {
    return encoder_->Encode(std::move(pcm));
  }

  audio::AudioEncodeParams GetEncodeParams() const override { return encoder_->GetEncodeParams(); }
  void SetEncodeBitrate(int32_t bits_per_second) override { encoder_->SetBitrate(bits_per_second); }
  void SetFrameLength(int32_t ms) override { encoder_->SetFrameLength(ms); }
  AudioSourceStats GetStats() const override { return {}; }

 private:
  const std::unique_ptr<audio::AudioEncoder> encoder_ =
      audio::DefaultAudioEncoderFactory::CreateEncoder(audio::AudioCodecFormat::kOpus);
};

}  // namespace wavo
