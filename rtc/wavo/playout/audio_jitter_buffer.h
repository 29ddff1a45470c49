#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "rtc/wavo/encoded_data_interface.h"
#include "rtc/wavo/loggable.h"
#include "rtc/wavo/records/media_settings.h"
#include "rtc/wavo/records/users.h"
#include "rtc/wavo/signal/collaborators.h"

namespace wavo {

// Takes one remote user's audio packets and gives PCM. Any thread; the delegate and the listener are called with the
// buffer's lock held. RtcAudioJitterBuffer and RecordAudioJitterBuffer implement it.
class AudioJitterBuffer : public RttObserver, public Loggable {
 public:
  class Delegate {
   public:
    virtual ~Delegate() = default;
    // The 16-bit sequence numbers of the audio headers.
    virtual void SendNack(const std::vector<uint32_t>& sequences) = 0;
  };

  struct NetEQParams {
    int expired_duration = 300;
    float peak_factor = 1;
    float keep_factor = 2;
    float limit_probability = 0.95f;
  };

  struct SyncInfo {
    uint32_t playing_timestamp = 0;
    uint32_t last_received_timestamp = 0;
    uint32_t cache_duration_ms = 0;
    uint32_t target_delay_ms = 0;
  };

  struct Stats {
    // Of the packets decoded in the last closed window.
    int32_t expected_packets = 0;
    int32_t ordinary_packets = 0;
    int32_t fec_recovered_packets = 0;
    int32_t arq_recovered_packets = 0;
    int32_t unrecovered_loss_ratio = 0;  // Percent.
    int32_t receive_bitrate = 0;
    int32_t fec_ratio = 0;
    int32_t cache_duration_ms = 0;
    int32_t non_normal_ratio = 0;
    int32_t operation_average = 0;  // 500 for undisturbed playout, down to 0 for pure concealment.
    int32_t energy = 0;
    int32_t stutter_count = 0;
    int32_t stutter_duration_ms = 0;
    int32_t sample_rate = 0;
    int32_t total_stutter_ms = 0;
    int32_t total_capped_stutter_ms = 0;
    int32_t stats_elapsed_ms = 0;
    int32_t target_delay_ms = 0;
  };

  virtual void SetCacheParams(const CacheParams& params) = 0;
  virtual void SetNetEQParams(const NetEQParams&) {}
  virtual void PutPacket(std::unique_ptr<mistra::audio::AudioPacket> packet) = 0;
  // Fills the packet with as much PCM as its frame length asks for, a multiple of 10 ms. Returns the bytes: 0 when
  // there is nothing to play and -1 once closed.
  virtual int GetFrame(mistra::audio::AudioPacket* frame) = 0;
  virtual void SetAVSyncDelay(int /*ms*/) {}
  virtual SyncInfo GetSyncInfo() = 0;
  // Clears the statistics and keeps the stream.
  virtual void ResetState() = 0;
  virtual void SetStutterThreshold(uint32_t ms) = 0;
  // Since the last call.
  virtual Stats GetStats() = 0;
  virtual void Close() = 0;
  // Plays whatever the selector says.
  virtual void SetDefaultSelected(bool) {}
  virtual void SetEncodedDataProcessingListener(std::optional<std::weak_ptr<EncodedDataInterface>>) {}
  virtual void UpdateId(const InnerChannelId& id) = 0;
  // The next packet begins a new stream.
  virtual void Reset() = 0;
};

}  // namespace wavo
