/*
 * Joins the common jitter buffer to a PlayoutCore that makes the sound continuous. The class both
 * owns the core and is its Source: GetFrame asks the core for blocks, and the core asks back
 * through DecodeNextPacket, which therefore runs with the mutex already held. The other private
 * overrides let the base class report events and ask for the playout position.
 */
#pragma once

#include "rtc/wavo/playout/audio_jitter_buffer_base.h"
#include "rtc/wavo/playout/loss_adaptation.h"
#include "rtc/wavo/playout/playout_core.h"

namespace wavo {

// For listening: it gives all the audio that is asked for, and conceals and stretches to do so.
class RtcAudioJitterBuffer final : public AudioJitterBufferBase, playout::PlayoutCore::Source {
 public:
  // Without a factory it decodes Opus.
  RtcAudioJitterBuffer(Delegate* delegate, std::unique_ptr<audio::AudioDecoderFactory> factory, InnerChannelId id,
                       std::shared_ptr<mistra::OnlineLogger> logger, std::shared_ptr<AudioChannelSelector> selector);

  int GetFrame(AudioPacket* frame) override;
  void OnRttUpdated(int rtt_ms) override;
  void SetCacheParams(const CacheParams& params) override;
  void SetNetEQParams(const NetEQParams& params) override;
  void SetAVSyncDelay(int ms) override;
  void SetDefaultSelected(bool selected) override;
  void SetEncodedDataProcessingListener(std::optional<std::weak_ptr<EncodedDataInterface>> listener) override;
  void ResetState() override;
  std::string ToString() const override { return LogPrefix("Remote-AudioJitterBuffer"); }

 private:
  bool SupportsSampleRate(int sample_rate) const override;
  std::optional<uint32_t> PlayoutPosition() const override;
  void OnStreamReset() override;
  void OnSilenced(bool silenced) override { statistics_.SetValid(!silenced); }
  void OnDiscarded(int packets) override { adaptation_.CountDiscarded(packets); }
  playout::SampleView DecodeNextPacket() override;

  // False for a muted block.
  bool ReadBlock(std::span<int16_t> block);

  // Holds references to packets_ and to this object. As a member of the derived class it is
  // destroyed before the base and its packets.
  std::optional<playout::PlayoutCore> core_;
  playout::LossAdaptation adaptation_;
  // Kept without the loss extra, which each RTT update adds anew; otherwise the extras would pile
  // up.
  int base_expired_duration_ = NetEQParams().expired_duration;
  std::weak_ptr<EncodedDataInterface> listener_;
};

}  // namespace wavo
