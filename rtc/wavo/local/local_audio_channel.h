/*
 * Declares the sending end of an audio stream. Frames, mutes and QoS changes are posted to the
 * runner, which owns the encoder's state, the FEC and the TCP queue. The FEC encoder and the muted
 * producer hand their packets back through the two private client interfaces. What other threads
 * read is atomic or under the lock.
 */
#pragma once

#include <deque>

#include "rtc/mistra_base/util/throtter.h"
#include "rtc/wavo/audio/fec_encoder.h"
#include "rtc/wavo/audio/orvane_packetizer.h"
#include "rtc/wavo/local/default_audio_encoder.h"
#include "rtc/wavo/local/local_channel_base.h"
#include "rtc/wavo/muted/muted_audio_producer.h"

namespace wavo {

// Encodes the microphone's frames, protects them and sends them. Over TCP they wait here while the connection is busy.
class LocalAudioChannel final : public LocalChannelBase,
                                private audio::FecEncoder::Client,
                                private MutedAudioProducer::Client {
 public:
  // Without a source it encodes by itself.
  LocalAudioChannel(LocalChannelHost* host, AudioSourceInterface* source, task::RunnerPtr runner,
                    std::shared_ptr<mistra::OnlineLogger> logger);

  using LocalChannelBase::SendFrame;
  using LocalChannelBase::SetAbilityOptions;
  void SetAudioEncodeParams(const audio::AudioEncodeParams& params) override;
  void SetAudioEncodeBitrate(int32_t bits_per_second) override;
  void SendFrame(std::unique_ptr<audio::AudioPacket> frame) override;
  void SetAbilityOptions(const AudioAbilityOptions& options) override;
  void MuteAudio(bool mute, std::optional<AudioMuteSettings> settings) override;

  // Unlike a stop, a pause keeps the encoder's parameters and the muted producer.
  void Pause();
  void Resume();
  // Returns the sequence numbers that could not be sent again.
  std::vector<uint32_t> OnArqRequest(const std::vector<uint32_t>& sequences) override;
  std::optional<LocalChannelStats> GetStatsInternal() override;
  // Neither posted nor locked, so it must run on the thread that calls GetStatsInternal.
  void OnGotServerStats(const RemoteAudioStats& stats) { server_stats_ = stats; }
  void OnAudioQosChanged(const AudioQoSControl& control);
  void SetAudioPacketExtraDataListener(AudioExtraDataListener listener);
  void SetChorusBgmDelay(uint32_t ms);
  AudioAbilityOptions GetAbilityOptions() const;
  AudioMuteMode GetAudioMuteMode() const { return mute_mode_; }

 private:
  using Packet = std::unique_ptr<audio::AudioPacket>;

  void RestartPath() override;
  void DoStop() override;
  void OnChorusChanged() override;
  void OnFecPacketGenerated(Packet packet) override;
  void OnMutedAudioFrame(Packet frame) override;

  void DoSendFrame(Packet frame);
  bool AdmitsFrames();
  void ProcessFrame(Packet frame);
  void SendEndOfStream(audio::AudioPacket& frame);
  void EncodeAndSend(Packet pcm);
  bool EnsureEncoderInitialized();
  void SendEncodedPacket(audio::AudioPacket& packet);
  void CheckAndFixTimestamp(audio::AudioPacket& packet);
  uint64_t NtpTimeOf(const audio::AudioPacket& packet) const;
  // End-of-stream and parity packets go without custom data.
  void PacketizeAndSend(const audio::AudioPacket& packet, uint32_t sequence, const CopyOnWriteBuffer& custom_data = {});
  void ProcessWhenTcp();

  void DoMute(bool mute, const std::optional<AudioMuteSettings>& settings);
  void StartAudioMuteProducer();
  void StopAudioMuteProducer();
  void UpdateEncodeBitrate(bool muted);
  void DoAudioQosChanged(const AudioQoSControl& control);
  void DoSetAudioEncodeParams(const audio::AudioEncodeParams& params);

  DefaultAudioEncoder own_encoder_;
  // Points to own_encoder_ when no source was given. Otherwise it isn't owned, and must outlive
  // the channel.
  AudioSourceInterface* const source_;
  RemoteAudioStats server_stats_;  // Signal thread.
  AudioAbilityOptions abilities_;  // Under the lock.
  // Written by DoMute on the runner and read by GetAudioMuteMode from elsewhere.
  std::atomic<AudioMuteMode> mute_mode_ = AudioMuteMode::kSendSilence;
  std::atomic<int32_t> sample_rate_;
  std::atomic<int32_t> last_frame_length_ = 0;

  // On the runner.
  std::optional<audio::AudioEncodeParams> raw_params_;
  bool encoder_initialized_ = false;
  bool first_frame_seen_ = false;
  // Empty at first, which differs from both values, so the first UpdateEncodeBitrate takes effect.
  std::optional<bool> bitrate_set_for_muted_;
  std::optional<AudioMuteSettings> mute_settings_;
  audio::OrvanePacketizer payload_packetizer_;
  audio::FecEncoder fec_encoder_{this};
  bool fec_enabled_ = true;
  audio::AudioPacketMetadata last_format_;
  // Below every timestamp, so the first packet keeps its own, even 0.
  int64_t last_timestamp_ = -1;
  uint32_t chorus_bgm_delay_ms_ = 0;
  AudioExtraDataListener extra_data_listener_;
  std::deque<udt::UdtPacket> tcp_cache_;
  // The sum of the sizes in tcp_cache_; whatever adds, removes or clears packets must adjust it.
  size_t tcp_cache_bytes_ = 0;
  bool tcp_cache_full_ = false;
  mistra::Throtter drop_log_throttle_{5000};
  // Its task uses the queue, so it is declared after the queue and destroyed before it.
  task::Timer tcp_timer_;
  // Calls back into this object; as the last member it is destroyed first, while the others still
  // exist.
  MutedAudioProducer muted_producer_{this};
};

}  // namespace wavo
