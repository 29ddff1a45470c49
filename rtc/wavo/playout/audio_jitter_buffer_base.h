#pragma once

#include "rtc/wavo/audio/audio_decoder.h"
#include "rtc/wavo/playout/audio_channel_selector.h"
#include "rtc/wavo/playout/delay_manager.h"
#include "rtc/wavo/playout/dsp/samples.h"
#include "rtc/wavo/playout/nack_tracker.h"
#include "rtc/wavo/playout/playout_statistics.h"

namespace wavo {

// The way from the network into the packet buffer and from there through the decoder, which both buffers share.
// Everything protected or private needs `mutex_`.
class AudioJitterBufferBase : public AudioJitterBuffer {
 public:
  using AudioPacket = mistra::audio::AudioPacket;

  void PutPacket(std::unique_ptr<AudioPacket> packet) final;
  SyncInfo GetSyncInfo() final;
  Stats GetStats() final;
  void ResetState() override;
  void SetStutterThreshold(uint32_t ms) final { statistics_.SetStutterThreshold(ms); }
  void Close() final;
  void UpdateId(const InnerChannelId& id) final;
  void Reset() final;

 protected:
  AudioJitterBufferBase(Delegate* delegate, std::unique_ptr<audio::AudioDecoderFactory> factory, InnerChannelId id,
                        std::shared_ptr<mistra::OnlineLogger> logger, std::shared_ptr<AudioChannelSelector> selector);

  virtual bool SupportsSampleRate(int sample_rate) const = 0;
  // In samples; nothing until the stream has begun to play.
  virtual std::optional<uint32_t> PlayoutPosition() const = 0;
  // What has been decoded is void.
  virtual void OnStreamReset() = 0;
  virtual void OnSilenced(bool /*silenced*/) {}
  virtual void OnDiscarded(int /*packets*/) {}

  // These two may be called without the lock.
  InnerChannelId id() const;
  std::string LogPrefix(std::string_view label) const { return logger_->ToString().append(label) + id().ToString(); }

  bool IsValid(const CacheParams& params) const;
  void ApplyCacheParams(const CacheParams& params, int overflow_ms);
  // False before the first packet, after the end of the stream and while others are louder.
  bool IsAudible();
  // Once per block.
  void SendNackIfDue();
  // The next packet with only the codec's frame as its payload; null if it holds none.
  std::unique_ptr<AudioPacket> ExtractPacket();
  // Valid until the next call. Empty after a failure.
  playout::SampleView Decode(AudioPacket& packet);
  // Describes the PCM in the frame and attaches the extra data that came with it. Returns its energy.
  uint16_t FinishFrame(AudioPacket& frame);

  std::mutex mutex_;
  bool closed_ = false;
  bool default_selected_ = false;
  int rtt_ms_ = 0;
  CacheParams cache_;
  playout::Format format_;
  uint32_t playing_timestamp_ = 0;
  playout::PacketBuffer packets_;
  playout::DelayManager delay_manager_;
  playout::PlayoutStatistics statistics_;

 private:
  struct Position {
    int64_t timestamp;
    uint16_t sequence;
  };

  bool HasWrapped(const AudioPacket& packet, int64_t timestamp);
  bool PassesEndOfStream(const AudioPacket& packet, int64_t timestamp);
  bool IsSelected(const AudioPacket& packet);
  bool PrepareDecoder(const AudioPacket& packet);
  bool CheckAndSaveMetadata(const AudioPacket& packet);
  void InsertWithRecovery(std::unique_ptr<AudioPacket> packet);
  void Insert(std::unique_ptr<AudioPacket> packet);
  void ResetStream();

  Delegate* const delegate_;
  const std::unique_ptr<audio::AudioDecoderFactory> factory_;
  const std::shared_ptr<mistra::OnlineLogger> logger_;
  const std::shared_ptr<AudioChannelSelector> selector_;
  mutable std::mutex id_mutex_;
  InnerChannelId id_;

  bool started_ = false;
  bool first_packet_received_ = false;
  bool eos_mode_ = false;
  bool energy_info_present_ = true;
  int frame_length_ms_ = 20;
  mistra::TruncatedSeqNumUnwrapper<uint32_t> timestamp_unwrapper_;
  std::optional<Position> previous_;
  int64_t eos_timestamp_ = 0;
  uint32_t last_received_timestamp_ = 0;

  std::optional<audio::OrvaneParser> parser_{&packets_};
  playout::NackTracker nack_;
  uint32_t blocks_ = 0;
  std::unique_ptr<audio::AudioDecoder> decoder_;
  playout::Samples decoded_;
  int64_t receive_time_ = 0;
  CopyOnWriteBuffer extra_data_;
  CopyOnWriteBuffer side_data_;
};

}  // namespace wavo
