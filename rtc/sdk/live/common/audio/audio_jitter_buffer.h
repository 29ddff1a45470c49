#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "rtc/audio/common_audio/audio_packet.h"
#include "rtc/sdk/live/common/audio/audio_decoder.h"
#include "rtc/sdk/live/common/loggable.h"

namespace mistra::live {

// One per playing stream: encoded packets go in on the network thread, fixed-length PCM comes out on the playout
// thread.
class AudioJitterBuffer : public Loggable {
 public:
  enum Error : int32_t { kErrorNoAacHeader = 1, kErrorDecodeFailed = 2 };

  class Client {
   public:
    virtual ~Client() = default;
    virtual void OnStutteringBegin() = 0;
    virtual void OnStutteringEnd() = 0;
    virtual void OnDecoderTypeChanged(AudioDecoderType type) = 0;
    virtual void OnAudioJitterBufferError(Error error) = 0;
  };

  struct CacheParams {
    bool force_loading = false;  // After a stall, load until the cache has reached the target.
    int target = 0;              // Milliseconds, as the bounds.
    int min = 0;
    int max = 0;
  };

  struct SyncInfo {
    uint32_t playing_timestamp = 0;  // Of the audio now being played; the video's clock.
    uint32_t received_timestamp = 0;
    uint32_t cache_duration = 0;
    uint64_t frame_id = 0;
  };

  // Interval values: GetStats zeroes the counters.
  struct Stats {
    uint32_t recv_count = 0;
    uint32_t avg_cache_duration = 0;
    uint32_t cache_duration = 0;
    uint32_t balance_threshold = 0;
    int32_t avg_jitter = 0;
    uint32_t drop_count = 0;
    uint32_t speed_change_count = 0;
    uint32_t block_time_0_60ms_cnt = 0;
    uint32_t block_time_60_200ms_cnt = 0;
    uint32_t block_time_200_500ms_cnt = 0;
    uint32_t block_time_500_1000ms_cnt = 0;
    uint32_t block_time_1000_2000ms_cnt = 0;
    uint32_t block_time_2000_5000ms_cnt = 0;
    uint32_t block_time_5000_10000ms_cnt = 0;
    uint32_t block_time_10000_20000ms_cnt = 0;
    uint32_t block_time_bigger_20000ms_cnt = 0;
    uint32_t block_count = 0;
    uint32_t block_duration = 0;
    uint32_t max_block_duration = 0;
    uint32_t decode_bitrate = 0;  // Kilobits per second over the last second.
    uint32_t sample_rate_received = 0;
    uint32_t channels_received = 0;
    uint32_t sample_rate_playout = 0;
    uint32_t channels_playout = 0;
    uint32_t decode_fail_count = 0;
    std::string custom_interval_statistics;
    std::string custom_end_statistics;

    // Every field but the stall buckets, as "[name:value]" run together.
    std::string ToString() const;
    // Counts a stall of that many milliseconds into its bucket.
    void CountBlockTime(uint32_t ms);
  };

  virtual void SetCacheParams(const CacheParams& params) = 0;
  virtual void PutPacket(std::unique_ptr<audio::AudioPacket> packet) = 0;
  // `out` carries the wanted frame duration, sample rate and channels; it gets PCM and the byte count.
  virtual int GetFrame(audio::AudioPacket* out) = 0;
  virtual void SetStutterThreshold(uint32_t threshold) = 0;
  virtual void SetJitterCycle(uint32_t cycle_ms) = 0;
  virtual SyncInfo GetSyncInfo() const = 0;
  virtual Stats GetStats() = 0;
  virtual void Reset() = 0;
};

}  // namespace mistra::live
