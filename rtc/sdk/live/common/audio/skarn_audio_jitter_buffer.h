#pragma once

#include <memory>
#include <mutex>
#include <optional>

#include "rtc/audio/common_audio/resampler/resampler_wrapper.h"
#include "rtc/mistra_base/stats/rate_statistics.h"
#include "rtc/sdk/live/common/audio/audio_jitter_buffer.h"
#include "rtc/wavo/playout/delay_manager.h"
#include "rtc/wavo/playout/packet_buffer.h"
#include "rtc/wavo/playout/playout_core.h"

namespace mistra::live {

// The audio jitter buffer of low-latency playback: every 10 ms of output is one decision of the room's playout core
// (play, conceal, merge, or cut or repeat a pitch period) that holds the cache at the depth the delay manager wants.
// AAC packets carry frame ids instead of RTP times; their times on the playout clock are made from those.
//
// PutPacket runs on the network thread, GetFrame on the playout thread, the rest on the player's; one lock.
class SkarnAudioJitterBuffer : public AudioJitterBuffer, wavo::playout::PlayoutCore::Source {
 public:
  enum Mode : int32_t { kSkarnPull = 0, kRtmpRealtime = 1 };

  static constexpr int kSamplesPerPacket = 1024;
  static constexpr uint32_t kFirstTimestamp = 102400;

  SkarnAudioJitterBuffer(Mode mode, Client* client, std::unique_ptr<AudioDecoderFactory> decoder_factory);
  ~SkarnAudioJitterBuffer() override;

  void SetCacheParams(const CacheParams& params) override;
  void SetAVSyncDelay(int ms);
  void PutPacket(std::unique_ptr<audio::AudioPacket> packet) override;
  int GetFrame(audio::AudioPacket* out) override;
  void SetStutterThreshold(uint32_t /*threshold*/) override {}
  void SetJitterCycle(uint32_t /*cycle_ms*/) override {}
  SyncInfo GetSyncInfo() const override;
  Stats GetStats() override;
  void Reset() override;

  // The playout rate: the stream's when the signal processing handles it, else 48 kHz.
  int playout_rate() const;
  // Samples of the playout rate that one packet spans.
  int frame_length() const;

 private:
  wavo::playout::SampleView DecodeNextPacket() override;

  // The service's tuning of the low-latency path, where it gives any.
  void ApplyServerConfig();
  void SetUpDecoder(const audio::AudioPacket& header);
  bool CheckFormat(int sample_rate, int channels);
  bool WrapObserved(uint32_t timestamp, uint16_t frame_id);
  void Restart();
  void CheckStutter(int64_t now_ms);
  void ReadBlocks(std::span<int16_t> samples);
  wavo::playout::Format format() const { return {playout_rate(), stream_channels_}; }

  const Mode mode_;
  Client* client_;
  std::unique_ptr<AudioDecoderFactory> decoder_factory_;
  std::unique_ptr<AudioDecoder> decoder_;
  std::optional<audio::AudioPacket> last_header_;

  mutable std::mutex lock_;
  std::mutex stats_lock_;

  int max_ = 1500;
  int min_ = 500;
  int stream_rate_ = 48000;
  int stream_channels_ = 2;
  uint32_t block_threshold_ = 800;

  wavo::playout::PacketBuffer packets_;
  wavo::playout::DelayManager delay_manager_;
  std::optional<wavo::playout::PlayoutCore> core_;
  wavo::playout::Samples decoded_;  // Of the packet the core asked for last.
  audio::ResamplerWrapper resampler_;

  bool started_ = false;
  int64_t first_frame_id_ = 0;  // 0 counts as unset.
  uint32_t last_timestamp_ = 0;
  uint16_t last_frame_id_ = 0;
  uint64_t sync_frame_id_ = UINT64_MAX;
  uint32_t sync_playing_timestamp_ = 0;
  int64_t sync_receive_time_ = 0;
  uint32_t received_timestamp_ = 0;
  uint32_t cache_duration_ = 0;
  bool starting_ = true;
  int64_t last_non_empty_ = 0;
  int64_t block_start_ = 0;
  bool was_empty_ = false;

  // Under stats_lock_.
  Stats counters_;
  uint64_t cache_sum_ = 0;
  uint32_t cache_samples_ = 0;
  RateStatistics decode_rate_{1000, 8};
};

}  // namespace mistra::live
