/*
 * Takes each packet of one stream through fixed steps: offer it to a raw sink, classify it by
 * payload type, count it, cut out payload and extension, then pass it to the subclass.
 * GetStatsInternal joins these counts with what the subclass fills in and caches the result, which
 * GetStats gives to other threads. `mutex_` covers the sink and the played rate, `facts_mutex_`
 * the user id and the cached statistics; the receive rate, delay sums and flags depend on the
 * network thread.
 */
#include "rtc/wavo/remote/remote_channel_base.h"

#include "rtc/wavo/records/environment.h"

namespace wavo {

using namespace std::chrono_literals;

RemoteChannelBase::RemoteChannelBase(RemoteChannelHost* host, const InnerChannelId& id,
                                     std::shared_ptr<mistra::OnlineLogger> logger)
    : host_(host), logger_(std::move(logger)), tiny_id_(id.tiny_id), type_(id.stream_type), user_id_(id.user_id) {}

std::string RemoteChannelBase::ToString() const { return logger_->ToString() + "Remote-Network:" + GetId().ToString(); }

InnerChannelId RemoteChannelBase::GetId() const {
  const std::lock_guard lock(facts_mutex_);
  return {tiny_id_, type_, user_id_};
}

void RemoteChannelBase::SetUserId(const std::string& user_id) {
  const std::lock_guard lock(facts_mutex_);
  user_id_ = user_id;
}

RemoteChannelStats RemoteChannelBase::GetStats() const {
  // The answer is as old as the last GetStatsInternal call, and default values come back before
  // the first one.
  const std::lock_guard lock(facts_mutex_);
  return cached_stats_;
}

void RemoteChannelBase::SetMediaSinkInterface(MediaSinkInterface* sink) {
  // OnPacket runs under this same lock, so after a return from here the previous sink is no longer
  // in use. A sink must not call this from within OnPacket, because the mutex is not recursive.
  const std::lock_guard lock(mutex_);
  media_sink_ = sink;
  has_media_sink_ = sink != nullptr;
}

task::Duration RemoteChannelBase::TimeSinceLastPacket() const {
  // The largest duration stands for a channel that has heard nothing yet, so a comparison with a
  // timeout treats it as long silent.
  return last_packet_time_ ? task::Now() - *last_packet_time_ : task::Duration::max();
}

// Servers of three generations number the kinds differently.
std::optional<RemoteChannelBase::PacketKind> RemoteChannelBase::KindOf(uint16_t payload_type) {
  using enum PacketKind;
  static constexpr std::pair<uint16_t, PacketKind> kKinds[] = {
      {1010, kMedia}, {1012, kFec},          {1014, kRetransmitted}, {420, kMedia},
      {500, kMedia},  {424, kRetransmitted}, {504, kRetransmitted}};
  for (const auto& [number, kind] : kKinds) {
    if (number == payload_type) return kind;
  }
  return std::nullopt;
}

bool RemoteChannelBase::GiveToMediaSink(CopyOnWriteBuffer& packet) {
  if (!has_media_sink_) return false;
  // The flag was read without the lock and may be out of date, so the pointer decides.
  const std::lock_guard lock(mutex_);
  if (media_sink_) media_sink_->OnPacket(packet.MutableData(), packet.size());
  return media_sink_ != nullptr;
}

void RemoteChannelBase::DeliverPacket(CopyOnWriteBuffer packet, task::TimePoint arrival, const PacketInfo& info) {
  // A packet the sink has taken ends here: it is not counted and does not refresh the time of the
  // last packet.
  if (GiveToMediaSink(packet)) return;
  if (!std::exchange(has_received_, true)) WAVO_LOG(kInfo, "Recv first UDT packet, tinyid:{}", info.tiny_id);
  last_packet_time_ = arrival;

  const std::optional<PacketKind> kind = KindOf(info.payload_type);
  // An unknown payload type has already refreshed the time of the last packet, but it enters no
  // statistics.
  if (!kind) return WAVO_LOG(kError, "Invalid UDT Packet, cmd:{}", info.payload_type);
  if (kind == PacketKind::kMedia) stream_recv_stats_.AddRawReceivedPacket(info.sequence);
  if (kind == PacketKind::kRetransmitted) stream_recv_stats_.AddArqRecoveredPacket(info.sequence);
  mixed_recv_stats_.AddRawReceivedPacket(info.mixed_sequence);
  total_recv_rate_.Add(packet.size());
  // Dropping comes after the counting, so the statistics still show what the network delivered.
  if (drop_packet_) return;

  ReceivedPacket received{*kind, packet.SubBuffer(info.payload_offset, info.payload_length), arrival, info};
  ParseExtraPacketInfo(info.Extension(packet), &received.extension);
  CalculateNetworkP2PDelay(arrival, received.extension.ntp_time_low16.value_or(0));
  DeliverPacketInternal(std::move(received));
}

// Anything longer than this says that one of the two clocks is wrong.
void RemoteChannelBase::CalculateNetworkP2PDelay(task::TimePoint arrival, uint16_t sent_ntp_ms) {
  constexpr uint16_t kLongestDelayMs = 3000;
  // Arithmetic modulo 65536 copes with the wrap of the 16-bit clock: sent at 65500 and arrived at
  // 64 gives 100 ms. Time spent between arrival and this call is taken off first. A sender clock 5
  // ms ahead gives 65531, which the limit rejects.
  const uint16_t delay_ms = GetNtpTime() - (task::Now() - arrival) / 1ms - sent_ntp_ms;
  if (delay_ms > kLongestDelayMs) return;
  delay_sum_ += delay_ms;
  ++delay_count_;
}

std::optional<RemoteChannelBase::Reception> RemoteChannelBase::MeasureReception() {
  const std::optional<uint32_t> bitrate = total_recv_rate_.Rate();
  const PacketRecvStatistics::Stats packets = mixed_recv_stats_.GetStats();
  if (!bitrate) return std::nullopt;
  // Needed for the played rate, which a subclass may update on another thread.
  const std::lock_guard lock(mutex_);
  return Reception{*bitrate, static_cast<uint32_t>(packets.expected), static_cast<uint32_t>(packets.received),
                   static_cast<uint32_t>(delay_count_ == 0 ? 0 : delay_sum_ / delay_count_), played_rate_.RateOrZero()};
}

RemoteChannelStats RemoteChannelBase::GetStatsInternal(bool brief) {
  RemoteChannelStats stats{.tiny_id = tiny_id_, .user_id = GetId().user_id, .stream_type = type_};
  FillStats(MeasureReception(), brief, stats);
  // Taken only now because GetId, called above, locks the same non-recursive mutex.
  const std::lock_guard lock(facts_mutex_);
  return cached_stats_ = stats;
}

}  // namespace wavo
