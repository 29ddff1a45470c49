#pragma once

#include "rtc/wavo/playout/audio_jitter_buffer_base.h"

namespace wavo {

// For recording: it gives the decoded packets as they are, in blocks of 20 ms, and less than is asked for while it
// holds less than its target delay.
class RecordAudioJitterBuffer final : public AudioJitterBufferBase {
 public:
  // Without a factory it decodes Opus.
  RecordAudioJitterBuffer(Delegate* delegate, std::unique_ptr<audio::AudioDecoderFactory> factory, InnerChannelId id,
                          std::shared_ptr<mistra::OnlineLogger> logger, std::shared_ptr<AudioChannelSelector> selector);

  int GetFrame(AudioPacket* frame) override;
  void OnRttUpdated(int rtt_ms) override;
  void SetCacheParams(const CacheParams& params) override;
  std::string ToString() const override { return LogPrefix(""); }

 private:
  bool SupportsSampleRate(int sample_rate) const override;
  std::optional<uint32_t> PlayoutPosition() const override { return position_; }
  void OnStreamReset() override;
  void OnDiscarded(int packets) override;

  bool PrepareBlock();
  void DecodeNextPacket();

  std::optional<uint32_t> position_;
  playout::SampleView pending_;  // What is left of the last decoded packet.
};

}  // namespace wavo
