/*
 * Routes packets between the engine and its sockets. Calls that create, destroy or use a channel
 * post their work to the network runner, so a send posted after CreateChannel finds its channel as
 * long as the runner keeps the order. Received packets are counted and then handed to the delegate
 * by type. The mutex covers the meters, the estimator and changes to the channel map, which other
 * threads read; the UDP channel and its failure flag stay on the network thread and need no lock.
 */
#include "rtc/wavo/network/transport_channel.h"

#include "rtc/mistra_base/log/log.h"
#include "rtc/wavo/network/tcp_network_channel.h"
#include "rtc/wavo/network/udp_network_channel.h"

namespace wavo {
namespace {

bool IsMedia(PacketType type) { return type == kPacketUdt || type == kPacketUdtV3; }

}  // namespace

// Has no lock of its own, so the caller holds mutex_. Media packets count in both the totals and
// the media fields.
void TransportChannel::Meter::Count(PacketType type, size_t size) {
  rate.Update(size, task::NowMs());
  traffic.bytes += size;
  ++traffic.packets;
  if (!IsMedia(type)) return;
  traffic.media_bytes += size;
  ++traffic.media_packets;
}

TransportChannel::Traffic TransportChannel::Meter::Read() {
  traffic.bits_per_second = rate.Rate(task::NowMs()).value_or(0);
  return traffic;
}

TransportChannel::TransportChannel(Delegate* delegate, TransportDelegate* outside_transport,
                                   task::RunnerPtr network_runner)
    : delegate_(delegate), outside_transport_(outside_transport), network_runner_(std::move(network_runner)) {}

void TransportChannel::Init() {
  if (outside_transport_) return MISTRA_LOG(kInfo, "Use TransportDelegate");
  network_runner_->Post([this] { ResetUdpChannel(NextChannelId()); });
}

void TransportChannel::Close() {
  network_runner_->Post([this] {
    udp_channel_.reset();
    std::lock_guard lock(mutex_);
    channels_.clear();
  });
}

void TransportChannel::ResetUdpChannel(uint32_t channel_id) {
  // Cleared before Init, so that an error reported during Init is kept.
  udp_failed_ = false;
  udp_channel_ = std::make_unique<UdpNetworkChannel>(channel_id, this);
  udp_channel_->Init();
}

uint32_t TransportChannel::CreateChannel(const net::EndPoint& destination, TransportProtocol protocol) {
  const uint32_t id = NextChannelId();
  network_runner_->Post([this, id, destination, protocol] { AddChannel(id, destination, protocol); });
  return id;
}

void TransportChannel::AddChannel(uint32_t channel_id, const net::EndPoint& destination, TransportProtocol protocol) {
  // The connection stays null for UDP, and also for TCP when an outside transport is in use.
  // DoSendOnNetworkThread then falls back to the shared path.
  ChannelInfo info{destination};
  if (protocol == TransportProtocol::kTcp && !outside_transport_) {
    info.connection = std::make_unique<TcpNetworkChannel>(channel_id, destination, this);
    info.connection->Init();
  } else if (udp_failed_) {
    // New sockets for all UDP destinations, not just this one: the channels already in the map
    // look up udp_channel_ at each send.
    ResetUdpChannel(channel_id);
  }
  std::lock_guard lock(mutex_);
  channels_.emplace(channel_id, std::move(info));
}

void TransportChannel::DestroyChannel(uint32_t channel_id) {
  network_runner_->Post([this, channel_id] {
    // The connection is destroyed under the lock, so GetSendCacheSize on another thread can't be
    // left with a dangling one.
    std::lock_guard lock(mutex_);
    channels_.erase(channel_id);
  });
}

void TransportChannel::SendPacket(uint32_t channel_id, PacketType type, CopyOnWriteBuffer packet) {
  network_runner_->Post([this, channel_id, type, packet = std::move(packet)]() mutable {
    DoSendOnNetworkThread(channel_id, type, std::move(packet));
  });
}

void TransportChannel::DoSendOnNetworkThread(uint32_t channel_id, PacketType type, CopyOnWriteBuffer packet) {
  const auto found = channels_.find(channel_id);
  if (found == channels_.end()) {
    return MISTRA_LOG(kWarning, "DoSendOnNetworkThread: channel id not exist:{}", channel_id);
  }
  const ChannelInfo& info = found->second;
  // Read now, because the packet has been moved away by the time it is counted.
  const size_t size = packet.size();
  if (outside_transport_) {
    // Returns before the meter, so packets for the outside transport don't show up in the sent
    // statistics.
    return outside_transport_->Send(packet.data(), size, info.destination, TransportDelegate::Protocol::kDatagram);
  }
  NetworkChannel* const channel = info.connection ? info.connection.get() : udp_channel_.get();
  // There is no UDP channel before Init has run or after Close; the packet is then dropped
  // uncounted.
  if (!channel) return;
  channel->Send(std::move(packet), info.destination);
  std::lock_guard lock(mutex_);
  sent_.Count(type, size);
}

void TransportChannel::OnPacketReceived(CopyOnWriteBuffer packet, const net::EndPoint& from, task::TimePoint arrival) {
  const PacketType type = PeekPacketType(packet);
  {
    // The lock ends before the delegate is called, since the delegate may call GetStats or another
    // method that takes this non-recursive mutex. Packets of other types are counted, then
    // dropped.
    std::lock_guard lock(mutex_);
    received_.Count(type, packet.size());
    if (IsMedia(type)) bandwidth_estimator_.IncomingPacket(arrival, packet.size());
  }
  if (type == kPacketSignal) {
    delegate_->OnSignalPacketReceived(std::move(packet), from, arrival);
  } else if (IsMedia(type)) {
    delegate_->OnMediaPacketReceived(std::move(packet), from, arrival);
  }
}

void TransportChannel::OnChannelError(uint32_t channel_id, TransportProtocol protocol) {
  if (protocol == TransportProtocol::kTcp) return delegate_->OnChannelError(channel_id);
  // The heartbeats will fail, and the channel that the reconnection creates gets new sockets.
  udp_failed_ = true;
}

TransportChannel::Stats TransportChannel::GetStats() {
  std::lock_guard lock(mutex_);
  return {sent_.Read(), received_.Read()};
}

int TransportChannel::GetEstimatedBandwidth() const {
  std::lock_guard lock(mutex_);
  // The estimator caps its rates at INT32_MAX, so the cast can't overflow.
  return static_cast<int>(bandwidth_estimator_.estimate());
}

std::optional<uint64_t> TransportChannel::GetSendCacheSize(uint32_t channel_id) const {
  std::lock_guard lock(mutex_);
  const auto found = channels_.find(channel_id);
  if (outside_transport_ || found == channels_.end()) return std::nullopt;
  // A UDP channel has no connection of its own and reports 0, which differs from the empty result
  // for an unknown id.
  return found->second.connection ? found->second.connection->GetSendCacheSize() : 0;
}

}  // namespace wavo
