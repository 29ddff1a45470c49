/*
 * Takes in one user's audio packets on the network thread and lets the mixer pull decoded sound
 * with GetAudioFrame. The inline settings and the time source methods go straight to the jitter
 * buffer through buffer(), so they act on whichever buffer is current. Video follows the sound by
 * reading the playing timestamp and target delay from that same buffer, and can ask it for extra
 * delay. The fields under the network thread heading have no lock.
 */
#pragma once

#include "rtc/wavo/playout/audio_channel_selector.h"
#include "rtc/wavo/playout/audio_jitter_buffer.h"
#include "rtc/wavo/remote/remote_channel_base.h"

namespace wavo {

// Feeds one user's jitter buffer on the network thread, for the mixer to pull from. It is the clock of that user's
// video.
class RemoteAudioChannel final : public RemoteChannelBase,
                                 public AudioSyncTimeSourceInterface,
                                 private AudioJitterBuffer::Delegate {
 public:
  RemoteAudioChannel(RemoteChannelHost* host, const InnerChannelId& id, std::shared_ptr<mistra::OnlineLogger> logger,
                     std::shared_ptr<AudioChannelSelector> selector);

  void SetAudioRenderMode(AudioRenderMode mode) override;
  int32_t GetAudioFrame(mistra::audio::AudioPacket* frame) override;
  // The shared pointer returned by buffer() lives until the end of the statement, so the buffer
  // cannot be freed halfway through the call. The channel itself keeps no copy of the parameters
  // here.
  void SetCacheParams(const CacheParams& params) override { buffer()->SetCacheParams(params); }
  void OnRttUpdated(int rtt_ms) override { buffer()->OnRttUpdated(rtt_ms); }
  void SetUserId(const std::string& user_id) override;
  void ResetState() override { buffer()->ResetState(); }
  void SetEncodedDataProcessingListener(EncodedDataListener listener) override;

  void SetAudioPlayConfig(const mistra::ServerAudioPlayConfig& config);
  void SetDefaultSelected(bool selected) { buffer()->SetDefaultSelected(selected); }
  // Stored without a lock, so call it on the network thread, to which the field belongs.
  void SetAudioPacketExtraDataListener(AudioExtraDataListener listener) { extra_data_listener_ = listener; }

  // This and GetEstimatedDelay each take their own snapshot, so a caller that reads both may get
  // values from two different moments.
  uint32_t GetPlayingTimestamp() override { return buffer()->GetSyncInfo().playing_timestamp; }
  uint32_t GetEstimatedDelay() override { return buffer()->GetSyncInfo().target_delay_ms; }
  void AdjustJitterBufferCache(int extra_ms) override { buffer()->SetAVSyncDelay(extra_ms); }
  bool IsAudioMixedByServer() override { return false; }

 private:
  void DeliverPacketInternal(ReceivedPacket received) override;
  void FillStats(const std::optional<Reception>& reception, bool brief, RemoteChannelStats& stats) override;
  void SendNack(const std::vector<uint32_t>& sequences) override;
  void OnMediaPacket(const ReceivedPacket& received);
  // A caller keeps the buffer alive, should the render mode replace it meanwhile.
  std::shared_ptr<AudioJitterBuffer> buffer() const;

  const std::shared_ptr<AudioChannelSelector> selector_;
  std::shared_ptr<AudioJitterBuffer> buffer_;  // Under the lock.
  std::atomic<AudioRenderMode> render_mode_ = AudioRenderMode::kRealTime;
  std::atomic<bool> playing_ = false;
  std::atomic<bool> first_output_logged_ = false;

  // Network thread.
  AudioReceiveJitter receive_jitter_;
  AudioExtraDataListener extra_data_listener_;
  bool first_recv_notified_ = false;
  bool first_play_notified_ = false;
};

}  // namespace wavo
