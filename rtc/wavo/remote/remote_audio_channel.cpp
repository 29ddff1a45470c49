/*
 * Carries one remote user's audio from the network to the player by way of a jitter buffer.
 * Packets are dropped until the first GetAudioFrame sets playing_; from then on they are labelled
 * by kind and put into the buffer, from which later pulls take their frames. A change of render
 * mode can replace the buffer, so the methods reach it through buffer(), which guards the pointer
 * with mutex_. The channel is also the buffer's delegate and passes requests for missing packets
 * on to the host.
 */
#include "rtc/wavo/remote/remote_audio_channel.h"

#include "rtc/wavo/playout/record_audio_jitter_buffer.h"
#include "rtc/wavo/playout/rtc_audio_jitter_buffer.h"

namespace wavo {
namespace {

using mistra::audio::AudioPacket;
using mistra::audio::AudioPacketType;

// Only ordinary packets count as not lost, and recovery is taken off afterwards. With 100
// expected, 90 ordinary, 6 recovered by FEC and 3 by ARQ, lost is 10 and lost_after_recovery is 1.
AudioSinkStats SinkStatsOf(const AudioJitterBuffer::Stats& playout) {
  const int32_t lost = playout.expected_packets - playout.ordinary_packets;
  return {.playback_bitrate = playout.receive_bitrate,
          .fec_ratio = playout.fec_ratio,
          .fec_recovered = playout.fec_recovered_packets,
          .arq_recovered = playout.arq_recovered_packets,
          .expected = playout.expected_packets,
          .lost = lost,
          .lost_after_recovery = lost - playout.fec_recovered_packets - playout.arq_recovered_packets,
          .loss_percent = playout.unrecovered_loss_ratio,
          .jitter_buffer_delay = playout.cache_duration_ms,
          .first_buffer_ratio = playout.non_normal_ratio,
          .second_buffer_ratio = playout.operation_average,
          .volume_level = playout.energy,
          .stutter_count = playout.stutter_count,
          .stutter_time = playout.stutter_duration_ms,
          .sample_rate = playout.sample_rate,
          .total_stutter_time = playout.total_stutter_ms,
          .capped_stutter_time = playout.total_capped_stutter_ms,
          .measured_time = playout.stats_elapsed_ms,
          .target_delay = playout.target_delay_ms};
}

}  // namespace

RemoteAudioChannel::RemoteAudioChannel(RemoteChannelHost* host, const InnerChannelId& id,
                                       std::shared_ptr<mistra::OnlineLogger> logger,
                                       std::shared_ptr<AudioChannelSelector> selector)
    : RemoteChannelBase(host, id, std::move(logger)), selector_(std::move(selector)) {
  AudioJitterBuffer::Delegate* const delegate = this;
  // Uses the members, because the parameters logger and selector have already been moved from.
  buffer_ = std::make_shared<RtcAudioJitterBuffer>(delegate, nullptr, id, logger_, selector_);
}

// Returns a shared copy, so a caller can finish with its buffer even if SetAudioRenderMode
// replaces it meanwhile. The lock covers only the copying.
std::shared_ptr<AudioJitterBuffer> RemoteAudioChannel::buffer() const {
  const std::lock_guard lock(mutex_);
  return buffer_;
}

void RemoteAudioChannel::SetAudioRenderMode(AudioRenderMode mode) {
  if (render_mode_.exchange(mode) == mode || mode == AudioRenderMode::kRealTime) return;
  AudioJitterBuffer::Delegate* const delegate = this;
  // Built before the lock is taken, so that other threads wait only for the swap.
  auto recording = std::make_shared<RecordAudioJitterBuffer>(delegate, nullptr, GetId(), logger_, selector_);
  const std::lock_guard lock(mutex_);
  buffer_ = std::move(recording);
}

void RemoteAudioChannel::SetUserId(const std::string& user_id) {
  // The base must take the name first, as GetId() on the next line is to carry it.
  RemoteChannelBase::SetUserId(user_id);
  buffer()->UpdateId(GetId());
}

void RemoteAudioChannel::SetEncodedDataProcessingListener(EncodedDataListener listener) {
  buffer()->SetEncodedDataProcessingListener(std::move(listener));
}

void RemoteAudioChannel::SetAudioPlayConfig(const mistra::ServerAudioPlayConfig& config) {
  // The server's play settings are not applied to recording.
  if (render_mode_ == AudioRenderMode::kRecord) return;
  buffer()->SetStutterThreshold(config.stutter_delimit);
  // The server sends whole numbers, in tenths for the factors and thousandths for the probability:
  // 15 becomes 1.5 and 950 becomes 0.95.
  buffer()->SetNetEQParams({.expired_duration = config.expired_threshold,
                            .peak_factor = config.peak_factor / 10.f,
                            .keep_factor = config.keep_factor / 10.f,
                            .limit_probability = config.limit_probability / 1000.f});
}

// Until someone pulls, packets would only pile up as delay.
void RemoteAudioChannel::DeliverPacketInternal(ReceivedPacket received) {
  if (!playing_) {
    // Only the first dropped packet notifies the host; exchange sets the flag in the same step.
    if (!std::exchange(first_recv_notified_, true)) host_.Call(&RemoteChannelHost::NotifyFirstAudioFrameRecv, tiny_id_);
    return;
  }
  // Whatever is neither FEC nor media counts as retransmitted.
  AudioPacketType type = received.kind == PacketKind::kFec ? AudioPacketType::kFec : AudioPacketType::kRetransmitted;
  if (received.kind == PacketKind::kMedia) {
    type = AudioPacketType::kAudio;
    // Has to run before the payload is moved into the packet below, because it reads the payload's
    // size.
    OnMediaPacket(received);
  }
  // Only the low 16 bits of the sequence are kept, so 65537 becomes 1.
  auto packet = std::make_unique<AudioPacket>(static_cast<uint16_t>(received.info.sequence), type,
                                              std::move(received.payload), received.info.timestamp);
  packet->receive_time = received.arrival.time_since_epoch().count();
  packet->extra_data = received.extension.ext_data_1000.value_or(CopyOnWriteBuffer());
  packet->side_data = received.extension.ext_data_1008.value_or(CopyOnWriteBuffer());
  buffer()->PutPacket(std::move(packet));
}

// Only media packets count towards jitter and rate; recovered or repeated ones arrive off the
// regular beat and would distort the jitter.
void RemoteAudioChannel::OnMediaPacket(const ReceivedPacket& received) {
  receive_jitter_.Update(task::NowMs());
  {
    // Held for the rate alone and released before the host and the listener are called, so neither
    // runs with mutex_ held.
    const std::lock_guard lock(mutex_);
    played_rate_.Add(received.payload.size());
  }
  if (!std::exchange(first_play_notified_, true)) host_.Call(&RemoteChannelHost::NotifyFirstAudioFramePlay, tiny_id_);
  // The listener is called for every media packet, with an empty buffer if the packet carries no
  // such data.
  if (const auto listener = Lock(extra_data_listener_))
    listener->OnReceiveAudioExtraData(GetId().user_id, received.extension.ext_data_10004.value_or(CopyOnWriteBuffer()));
}

int32_t RemoteAudioChannel::GetAudioFrame(AudioPacket* frame) {
  if (!frame) return -1;
  // Opens the way for DeliverPacketInternal. It comes before the pull, so even a pull that yields
  // nothing lets later packets in.
  playing_ = true;
  const int bytes = buffer()->GetFrame(frame);
  // The size is tested first, so an empty pull does not use up the one log line.
  if (bytes > 0 && !first_output_logged_.exchange(true)) WAVO_LOG(kInfo, "Output first audio frame");
  return bytes;
}

void RemoteAudioChannel::SendNack(const std::vector<uint32_t>& sequences) {
  host_.Call(&RemoteChannelHost::SendArq, ArqRequestData{tiny_id_, GetType(), sequences});
}

void RemoteAudioChannel::FillStats(const std::optional<Reception>& reception, bool brief, RemoteChannelStats& stats) {
  // Without a reception the network figures stay as the caller passed them, apart from the jitter.
  if (reception) {
    stats.audio_net = {.receive_bitrate = reception->bitrate,
                       .expected = reception->expected,
                       .received = reception->received,
                       .network_delay = reception->network_delay};
    stats.audio_sink.playback_bitrate = reception->played_bitrate;
  }
  stats.audio_net.jitter = receive_jitter_.GetJitter();
  // In the full form the buffer's figures replace all of audio_sink, including the bitrate set
  // above; that one remains only in the brief form.
  if (!brief) stats.audio_sink = SinkStatsOf(buffer()->GetStats());
}

}  // namespace wavo
