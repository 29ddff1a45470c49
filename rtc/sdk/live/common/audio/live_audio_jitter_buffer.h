#pragma once

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

#include "rtc/audio/common_audio/resampler/resampler_wrapper.h"
#include "rtc/mistra_base/stats/rate_statistics.h"
#include "rtc/mistra_base/util/throtter.h"
#include "rtc/sdk/live/common/audio/audio_jitter_buffer.h"
#include "rtc/sdk/live/common/audio/audio_jitter_buffer_controller.h"
#include "rtc/sdk/live/common/audio/soundtouch_wrapper.h"

namespace mistra::live {

// The audio jitter buffer of the FLV and RTMP paths. Packets stay encoded in the queue and are decoded as PCM is
// read, so a long cache costs no decoding; a controller decides when to pause and how fast to play.
//
// PutPacket runs on the network thread, GetFrame on the playout thread, the rest on the player's. Everything but
// GetSyncInfo runs under the main lock, which is taken before the statistics lock, never after.
class LiveAudioJitterBuffer : public AudioJitterBuffer {
 public:
  static constexpr int kSamplesPerPacket = 1024;
  static constexpr size_t kMaxHeaders = 4;

  LiveAudioJitterBuffer(Client* client, std::unique_ptr<AudioDecoderFactory> decoder_factory,
                        AudioJitterBufferControllerFactoryInterface* controller_factory = nullptr);
  ~LiveAudioJitterBuffer() override;

  void SetCacheParams(const CacheParams& params) override;
  void PutPacket(std::unique_ptr<audio::AudioPacket> packet) override;
  int GetFrame(audio::AudioPacket* out) override;
  void SetStutterThreshold(uint32_t /*threshold*/) override {}
  void SetJitterCycle(uint32_t cycle_ms) override;
  SyncInfo GetSyncInfo() const override;
  Stats GetStats() override;
  void Reset() override;

 private:
  struct ControllerDeleter {
    AudioJitterBufferControllerFactoryImpl* factory;
    void operator()(AudioJitterBufferControllerInterface* controller) const { factory->DestroyController(controller); }
  };
  using Controller = std::unique_ptr<AudioJitterBufferControllerInterface, ControllerDeleter>;
  using Packets = std::list<std::unique_ptr<audio::AudioPacket>>;

  void CreateController();
  // The service's tuning, where it gives any.
  void ApplyServerConfig();
  void HandParamsToController();
  uint32_t CacheMs() const;
  void SampleCache();
  void DiscardOldData(int64_t now_ms);
  bool DiscardOnePacket();
  bool NeedLoading(int64_t now_ms);
  void CountStall(int64_t now_ms, uint32_t cache_ms);
  size_t ReadPlayout(uint8_t* destination, size_t length);
  bool DecodePacket(const audio::AudioPacket& packet, audio::AudioPacket* pcm);
  bool CheckFormat(int sample_rate, int channels);
  void RepairInvertedChannels(audio::AudioPacket& pcm);

  Client* client_;
  std::unique_ptr<AudioDecoderFactory> decoder_factory_;
  std::unique_ptr<AudioDecoder> decoder_;
  std::unique_ptr<SoundTouchWrapper> tempo_;
  AudioJitterBufferControllerFactoryImpl controller_factory_;
  Controller controller_{nullptr, {&controller_factory_}};
  std::vector<char> custom_statistics_;

  Packets queue_;
  std::list<CopyOnWriteBuffer> headers_;  // Distinct sequence headers, oldest first.
  audio::ResamplerWrapper resampler_;

  mutable std::mutex lock_;
  std::mutex stats_lock_;

  int received_rate_ = 48000;
  int received_channels_ = 2;
  int playout_rate_ = 48000;
  int playout_channels_ = 2;
  bool force_loading_ = false;
  int target_ = 5000;
  int min_ = 1000;
  int max_ = 5000;
  uint32_t block_threshold_ = 800;
  uint32_t jitter_cycle_ = 500;
  float fast_speed_rate_ = 1.1f;
  float normal_speed_rate_ = 1.02f;

  std::atomic<uint32_t> playing_timestamp_ = 0;
  std::atomic<uint32_t> received_timestamp_ = 0;
  std::atomic<uint32_t> cache_duration_ = 0;
  int64_t receive_time_ = 0;
  int stutter_state_ = 0;  // 1 playing, 2 loading.
  bool first_ = true;
  bool header_seen_ = false;
  int64_t last_read_ms_ = 0;
  int64_t empty_since_ = 0;
  int64_t last_non_empty_ = 0;
  int64_t loading_since_ = 0;
  bool inverting_ = false;
  int observed_ms_ = 0;
  uint32_t negative_count_ = 0;
  uint32_t total_count_ = 0;
  Throtter discard_log_{5000};

  // Under stats_lock_.
  Stats counters_;
  uint64_t cache_sum_ = 0;
  uint32_t cache_samples_ = 0;
  RateStatistics decode_rate_{1000, 8};
};

}  // namespace mistra::live
