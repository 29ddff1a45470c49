/*
 * Turns audio frames into sealed UDT packets, on the runner. SendFrame posts to DoSendFrame, which
 * silences or drops muted frames; ProcessFrame then sends an end of stream, encodes PCM, or passes
 * on what is already encoded. SendEncodedPacket numbers and packetizes the result and feeds the
 * FEC encoder, whose parity joins again at PacketizeAndSend. Over TCP the sealed packets queue up
 * for a timer to drain, and a queue that grows too long makes the channel refuse new frames.
 */
#include "rtc/wavo/local/local_audio_channel.h"

#include <algorithm>

#include "rtc/wavo/records/environment.h"

namespace wavo {
namespace {

using audio::AudioPacket;
using audio::AudioPacketType;

constexpr StreamType kAudio = StreamType::kAudio;
constexpr int kDefaultSampleRate = 48000;
constexpr int kMutedBitrate = 4096;
constexpr int kFallbackBitrate = 40960;
constexpr int kLargestFecGroup = 4;

constexpr auto kTcpInterval = std::chrono::milliseconds(20);
constexpr uint64_t kBusyConnectionBytes = 500;
// Above the high mark frames are refused until the queue falls below the low one, so the state
// doesn't flip with each packet.
constexpr size_t kTcpCacheHighMark = 16000, kTcpCacheLowMark = 8250;

// Works in int, where the absolute value of -32768 is 32768, which the result can still hold.
uint16_t PeakOf(const AudioPacket& pcm) {
  int peak = 0;
  for (const int sample : mistra::audio::AsSamples(pcm.payload.data(), pcm.payload.size()))
    peak = std::max(peak, std::abs(sample));
  return peak;
}

}  // namespace

// Elsewhere, source_ == &own_encoder_ tells that no outside source was given. PCM frames go
// through own_encoder_ in either case.
LocalAudioChannel::LocalAudioChannel(LocalChannelHost* host, AudioSourceInterface* source, task::RunnerPtr runner,
                                     std::shared_ptr<mistra::OnlineLogger> logger)
    : LocalChannelBase(host, kAudio, std::move(runner), std::move(logger)),
      source_(source ? source : &own_encoder_),
      sample_rate_(kDefaultSampleRate) {
  if (!source) WAVO_LOG(kInfo, "Use DefaultAudioEncoder for LocalAudioChannel");
}

void LocalAudioChannel::Pause() {
  PostAndWait([this] {
    // These go together: ProcessFrame uses the watchdog without a check once started_ has let a
    // frame through. Waiting for the task means that no frame is being processed when Pause
    // returns.
    started_ = false;
    watchdog_.reset();
    tcp_timer_.Stop();
  });
  WAVO_LOG(kInfo, "UpStream - pause!");
}

void LocalAudioChannel::Resume() {
  MarkDataSent();
  Post([this] { DoStart(); });
  WAVO_LOG(kInfo, "UpStream - resume!");
}

void LocalAudioChannel::RestartPath() {
  tcp_timer_.Stop();
  if (IsOverTcp()) {
    tcp_timer_.StartRepeating(kTcpInterval, [this] { ProcessWhenTcp(); });
    WAVO_LOG(kInfo, "Start timer for packet process in tcp mode");
  }
  // Packets queued for the former path are dropped, not sent on the new one.
  tcp_cache_.clear();
  tcp_cache_bytes_ = 0;
  tcp_cache_full_ = false;
  // TCP retransmits by itself, so a TCP path starts without FEC and without keeping packets for
  // resending.
  fec_enabled_ = !IsOverTcp();
  fec_encoder_.SetRatio(kLargestFecGroup, 1);
  const std::lock_guard lock(mutex_);
  history_.SetStorageEnabled(!IsOverTcp());
}

void LocalAudioChannel::DoStop() {
  StopAudioMuteProducer();
  // The next frame after a restart sets the parameters anew, and the encoder is initialized again
  // with them.
  raw_params_.reset();
  encoder_initialized_ = false;
  sample_rate_ = kDefaultSampleRate;
  tcp_timer_.Stop();
}

void LocalAudioChannel::OnChorusChanged() {
  // Leaving a chorus changes nothing here; the next QoS control or path restart decides on FEC
  // again.
  if (chorus_.enabled) fec_enabled_ = false;
}

void LocalAudioChannel::SetChorusBgmDelay(uint32_t ms) {
  Post([this, ms] { chorus_bgm_delay_ms_ = ms; });
}

void LocalAudioChannel::SetAudioPacketExtraDataListener(AudioExtraDataListener listener) {
  Post([this, listener] { extra_data_listener_ = listener; });
}

void LocalAudioChannel::SendFrame(Packet frame) {
  if (!frame) return;
  // Read before the frame is moved into the task.
  host_.Call(&LocalChannelHost::SetLastAudioFramePts, frame->timestamp);
  Post([this, frame = std::move(frame)]() mutable { DoSendFrame(std::move(frame)); });
}

void LocalAudioChannel::DoSendFrame(Packet frame) {
  if (!started_) return;
  if (muted_) {
    // When own_encoder_ is the source, the muted producer supplies the frames through
    // OnMutedAudioFrame, and the caller's would double them.
    if (mute_settings_ && mute_settings_->auto_produce_muted_pcm) return;
    std::fill_n(frame->payload.MutableData(), frame->payload.size(), 0);
    frame->energy = 0;
    frame->is_muted = true;
  }
  if (!AdmitsFrames()) return;
  if (!std::exchange(first_frame_seen_, true)) WAVO_LOG(kInfo, "Recv first audio frame to send!");
  ProcessFrame(std::move(frame));
}

// At 12000 queued bytes the answer depends on the direction: yes while the queue grows, no while
// it drains after passing 16000. ProcessWhenTcp sets the flag, and it is cleared here. Without TCP
// nothing is queued, so frames pass.
bool LocalAudioChannel::AdmitsFrames() {
  if (tcp_cache_bytes_ < kTcpCacheLowMark) tcp_cache_full_ = false;
  if (tcp_cache_full_ && drop_log_throttle_.ShouldGo())
    WAVO_LOG(kVerbose, "dropping audio input frame due to local cache is full");
  return !tcp_cache_full_;
}

void LocalAudioChannel::OnMutedAudioFrame(Packet frame) {
  if (started_ && AdmitsFrames()) ProcessFrame(std::move(frame));
}

void LocalAudioChannel::ProcessFrame(Packet frame) {
  // The first frame sets the format unless SetAudioEncodeParams did; later frames don't change it.
  if (!raw_params_) {
    raw_params_ = {frame->channels, frame->sample_rate, frame->frame_length_ms};
    sample_rate_ = frame->sample_rate;
  }
  // Comes before encoding, because the end of a mute resets the encoder.
  UpdateEncodeBitrate(frame->is_muted);
  MarkDataSent();
  if (frame->is_muted && mute_mode_ == AudioMuteMode::kSendEndOfStream) {
    SendEndOfStream(*frame);
  } else if (frame->codec_format == audio::AudioCodecFormat::kPcm) {
    EncodeAndSend(std::move(frame));
  } else {
    SendEncodedPacket(*frame);
  }
  watchdog_->FeedbackStillWorking();
}

void LocalAudioChannel::SendEndOfStream(AudioPacket& frame) {
  const uint32_t sequence = payload_packetizer_.PacketizeEos(
      &frame, [this] { return host_.Call(&LocalChannelHost::NextRawSequence, kAudio); });
  // Nothing to send; the last timestamp stays untouched.
  if (frame.payload.empty()) return;
  CheckAndFixTimestamp(frame);
  PacketizeAndSend(frame, sequence);
}

void LocalAudioChannel::EncodeAndSend(Packet pcm) {
  if (!EnsureEncoderInitialized()) return;
  // Measured now, since the samples are moved into the encoder and the packet that comes out holds
  // Opus. No packet may come out, as when two 20 ms frames make one of 40.
  const uint16_t level = PeakOf(*pcm);
  if (const Packet packet = own_encoder_.Encode(std::move(pcm))) {
    packet->energy = level;
    SendEncodedPacket(*packet);
  }
}

// Needs raw_params_, which both ways here set beforehand. After a failure the flag stays false, so
// the next PCM frame tries again.
bool LocalAudioChannel::EnsureEncoderInitialized() {
  if (encoder_initialized_) return true;
  encoder_initialized_ = own_encoder_.Init(*raw_params_);
  if (!encoder_initialized_) WAVO_LOG(kError, "DefaultAudioEncoder init failed");
  // A fresh encoder knows nothing of the mute.
  if (encoder_initialized_ && bitrate_set_for_muted_ == true) own_encoder_.SetEncodeBitrate(kMutedBitrate);
  return encoder_initialized_;
}

void LocalAudioChannel::CheckAndFixTimestamp(AudioPacket& packet) {
  // Timestamps must rise strictly: after 1000, a packet stamped 980 goes out as 1001, and so does
  // a second 1000.
  if (last_timestamp_ >= packet.timestamp) packet.timestamp = last_timestamp_ + 1;
  last_timestamp_ = packet.timestamp;
}

void LocalAudioChannel::SendEncodedPacket(AudioPacket& packet) {
  {
    const std::lock_guard lock(mutex_);
    meters_.encoded.Add(packet.payload.size());
  }
  CheckAndFixTimestamp(packet);
  last_format_ = packet.metadata();
  last_frame_length_ = packet.frame_length_ms;
  const uint32_t sequence = host_.Call(&LocalChannelHost::NextRawSequence, kAudio);
  packet.sequence_number = sequence;
  // The listener sees the packet with its final timestamp and number, but before it is packetized,
  // protected and sealed.
  if (const auto listener = Lock(encoded_data_listener_)) listener->DidEncodeAudio(&packet);
  if (!payload_packetizer_.Packetize(&packet)) return;
  // Comes after Packetize, so that parity covers the payload as it is sent. Parity packets return
  // through OnFecPacketGenerated.
  if (fec_enabled_) fec_encoder_.EncodePacket(packet);

  CopyOnWriteBuffer custom_data;
  const auto listener = Lock(extra_data_listener_);
  if (listener && packet.type == AudioPacketType::kAudio) listener->OnSendAudioPacketExtraData({}, custom_data);
  PacketizeAndSend(packet, sequence, custom_data);
}

void LocalAudioChannel::OnFecPacketGenerated(Packet packet) {
  // Parity has a numbering of its own; the mixed sequence drawn in PacketizeAndSend runs across
  // both kinds.
  const uint32_t sequence = host_.Call(&LocalChannelHost::NextFecSequence, kAudio);
  packet->sequence_number = sequence;
  if (payload_packetizer_.PacketizeFec(packet.get())) PacketizeAndSend(*packet, sequence);
}

// A chorus is mixed by when each voice was captured, and by when the backing track is heard.
uint64_t LocalAudioChannel::NtpTimeOf(const AudioPacket& packet) const {
  constexpr int32_t kBackingTrack = 1;
  if (!chorus_.enabled) return GetNtpTime();
  // The 32-bit subtraction survives a wrap: now 5 and timestamp 0xFFFFFFFB give 10. With an age of
  // 30 a voice is stamped 30 before now, and a backing track with a delay of 50 is stamped 20
  // after it.
  const int32_t age_ms = static_cast<uint32_t>(task::NowMs()) - packet.timestamp;
  return GetNtpTime() - age_ms + (chorus_.audio_type == kBackingTrack ? chorus_bgm_delay_ms_ : 0);
}

void LocalAudioChannel::PacketizeAndSend(const AudioPacket& packet, uint32_t sequence,
                                         const CopyOnWriteBuffer& custom_data) {
  using enum udt::Udtv3ExtHeadTlvType;
  constexpr int kAudioFrameType = 1;
  const bool custom_encryption = encoded_data_listener_.has_value();
  // Must count the same parts that are written below, since the writer is given its extension's
  // size in advance.
  const uint32_t extension_length = UdtPacketizer::GetUdtV3ExtHeadLength(
      custom_encryption, /*svc=*/false, packet.extra_data.size(), custom_data.size(), packet.side_data.size());
  const int command = packet.type == AudioPacketType::kFec ? udt::kCommandFec : udt::kCommandMedia;
  const uint32_t mixed_sequence = host_.Call(&LocalChannelHost::NextMixedSequence, kAudio);

  UdtPacketizer writer(packet.payload.size(), crypto_state_.enabled ? crypto_state_.tag_length : 0, extension_length,
                       /*is_audio=*/true);
  writer.Start()
      .SetUdtHeader(self_.tiny_id, self_.room_index, self_.location_id, command, mixed_sequence, sequence)
      .SetUdtHeaderTlvNtpTimestamp(NtpTimeOf(packet))
      .SetUdtHeaderTlvCustomEncryption(custom_encryption)
      .SetControlHeader(packet.timestamp, kAudio, kAudioFrameType)
      .SetPayload(packet.payload.data(), packet.payload.size())
      .SetUdtHeaderTlvAudioExtendData(packet.extra_data, kAudioExtraData)
      .SetUdtHeaderTlvAudioExtendData(custom_data, kAudioCustomData)
      .SetUdtHeaderTlvAudioExtendData(packet.side_data, kAudioSideData)
      .End();

  auto sealed = SealAndKeep(std::move(writer), udt::PacketPriority::kHigh);
  if (!sealed) return;
  if (!IsOverTcp()) return void(Transmit(*std::move(sealed)));
  // Already numbered and sealed, so the queue has to keep its order; ProcessWhenTcp sends from the
  // front.
  tcp_cache_bytes_ += sealed->data.size();
  tcp_cache_.push_back(*std::move(sealed));
}

// Asks for the connection's backlog again before each packet and stops at 500 unwritten bytes, or
// when the host can't tell.
void LocalAudioChannel::ProcessWhenTcp() {
  while (!tcp_cache_.empty()) {
    const std::optional<uint64_t> unwritten = host_.Call(&LocalChannelHost::GetTransportSendCacheSize);
    if (!unwritten || *unwritten >= kBusyConnectionBytes) break;
    // Subtracted before the packet is moved away.
    tcp_cache_bytes_ -= tcp_cache_.front().data.size();
    Transmit(std::move(tcp_cache_.front()));
    tcp_cache_.pop_front();
  }
  // Checked after draining, so a burst that the connection takes at once refuses no frames.
  if (tcp_cache_bytes_ > kTcpCacheHighMark) tcp_cache_full_ = true;
}

std::vector<uint32_t> LocalAudioChannel::OnArqRequest(const std::vector<uint32_t>& sequences) {
  return Resend(sequences).unavailable;
}

void LocalAudioChannel::MuteAudio(bool mute, std::optional<AudioMuteSettings> settings) {
  Post([this, mute, settings] { DoMute(mute, settings); });
}

void LocalAudioChannel::DoMute(bool mute, const std::optional<AudioMuteSettings>& settings) {
  // A repeated call must not restart the producer and the watchdog.
  if (mute == muted_ && settings == mute_settings_) return;
  mute_settings_ = settings;
  const auto [mode, produces] = settings.value_or(AudioMuteSettings());
  mute_mode_ = mode;
  muted_ = mute;
  if (settings && mute) {
    WAVO_LOG(kInfo, "Mute audio. enable_eos = {} auto_produce_muted_pcm = {}", mode == AudioMuteMode::kSendEndOfStream,
             produces);
  } else if (settings) {
    WAVO_LOG(kInfo, "Unmute audio.");
  }

  // Stopped in any case, so that new settings during a mute start it afresh.
  StopAudioMuteProducer();
  if (mute && produces && source_ == &own_encoder_) StartAudioMuteProducer();
  UpdateEncodeBitrate(mute);
  // A muted channel may have no frames to feed the watchdog with. There is none while paused.
  if (watchdog_) mute ? watchdog_->Stop() : watchdog_->Start();
  host_.Call(&LocalChannelHost::NotifyMediaStateChanged);
}

// The encoder takes frames of 20 ms, also when it makes packets of 40.
void LocalAudioChannel::StartAudioMuteProducer() {
  // Continues from the last packet's time, so the produced frames follow on in the stream. Without
  // parameters the last packet's format serves.
  muted_producer_.Start({.timestamp_base_ms = last_timestamp_,
                         .sample_rate = raw_params_ ? raw_params_->sample_rate : last_format_.sample_rate,
                         .channels = raw_params_ ? raw_params_->channels : last_format_.channels,
                         .send_eos = mute_mode_ == AudioMuteMode::kSendEndOfStream});
  producing_while_muted_ = true;
}

void LocalAudioChannel::StopAudioMuteProducer() {
  muted_producer_.Stop();
  producing_while_muted_ = false;
}

void LocalAudioChannel::UpdateEncodeBitrate(bool muted) {
  // Runs for each frame, but acts only on a change. A mute with end of stream leaves the bitrate
  // alone, since its frames aren't encoded.
  if (std::exchange(bitrate_set_for_muted_, muted) == muted) return;
  if (!muted) {
    own_encoder_.Reset();
    source_->SetEncodeBitrate(raw_params_ ? raw_params_->bitrate : kFallbackBitrate);
  } else if (mute_mode_ != AudioMuteMode::kSendEndOfStream) {
    source_->SetEncodeBitrate(kMutedBitrate);
  }
}

void LocalAudioChannel::OnAudioQosChanged(const AudioQoSControl& control) {
  Post([this, control] { DoAudioQosChanged(control); });
}

void LocalAudioChannel::DoAudioQosChanged(const AudioQoSControl& control) {
  constexpr int kWhole = 100;
  const bool silent = muted_ || bitrate_set_for_muted_ == true;
  // During a mute a bitrate of 32000 is cut to 4096.
  source_->SetEncodeBitrate(silent ? std::min(control.bitrate, kMutedBitrate) : control.bitrate);
  source_->SetFrameLength(control.frame_length);

  redundancy_percent_ = control.fec_percent;
  fec_enabled_ = control.fec_percent > 0 && !chorus_.enabled;
  if (fec_enabled_) {
    const int group = std::clamp(control.fec_group_size, 0, kLargestFecGroup);
    // With a group of 4, 50 percent gives 2 parity packets, 10 percent gives 0 and is raised to 1,
    // and anything above 100 gives 4.
    fec_encoder_.SetRatio(group, std::max(std::min(control.fec_percent, kWhole) * group / kWhole, 1));
  }
  const std::lock_guard lock(mutex_);
  history_.SetArqRate(std::max(control.arq_rate, 0));
}

void LocalAudioChannel::SetAudioEncodeParams(const audio::AudioEncodeParams& params) {
  Post([this, params] { DoSetAudioEncodeParams(params); });
}

void LocalAudioChannel::DoSetAudioEncodeParams(const audio::AudioEncodeParams& params) {
  if (!started_) return;
  const bool changed = std::exchange(raw_params_, params) != params;
  sample_rate_ = params.sample_rate;
  if (changed && source_ == &own_encoder_) {
    // Without this EnsureEncoderInitialized would return early and keep the old parameters.
    encoder_initialized_ = false;
    EnsureEncoderInitialized();
  }
  {
    const std::lock_guard lock(mutex_);
    AudioSettings& settings = abilities_.settings;
    settings.sample_rate = params.sample_rate;
    settings.frame_interval = params.frame_length_ms;
    settings.encode_bitrate_bps = params.bitrate;
    settings.channels = params.channels;
    history_.SetArqRate(params.bitrate);
  }
  // The lock is released first, because GetAbilityOptions takes it too.
  host_.Call(&LocalChannelHost::NotifyAbilityOptionsChanged);
}

void LocalAudioChannel::SetAudioEncodeBitrate(int32_t bits_per_second) {
  {
    const std::lock_guard lock(mutex_);
    abilities_.settings.encode_bitrate_bps = bits_per_second;
  }
  host_.Call(&LocalChannelHost::NotifyAbilityOptionsChanged);
  Post([this, bits_per_second] {
    // Kept, because UpdateEncodeBitrate goes back to this value after a mute.
    if (raw_params_) raw_params_->bitrate = bits_per_second;
    own_encoder_.SetEncodeBitrate(bits_per_second);
  });
}

void LocalAudioChannel::SetAbilityOptions(const AudioAbilityOptions& options) {
  {
    const std::lock_guard lock(mutex_);
    abilities_ = options;
  }
  host_.Call(&LocalChannelHost::NotifyAbilityOptionsChanged);
}

AudioAbilityOptions LocalAudioChannel::GetAbilityOptions() const {
  const std::lock_guard lock(mutex_);
  return abilities_;
}

std::optional<LocalChannelStats> LocalAudioChannel::GetStatsInternal() {
  LocalChannelStats stats{.stream_type = kAudio, .audio_source = source_->GetStats()};
  stats.audio_source.sample_rate = sample_rate_.load();
  // A source that reports no bitrate gets the rate measured from encoded payloads.
  if (!stats.audio_source.encode_bitrate) {
    const std::lock_guard lock(mutex_);
    stats.audio_source.encode_bitrate = meters_.encoded.Rate();
  }
  FillNetStats(server_stats_, stats.audio_net);
  stats.audio_net.frame_length = last_frame_length_;
  KeepStats(stats);
  return stats;
}

}  // namespace wavo
