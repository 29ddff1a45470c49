/*
 * Keeps the socket on the network runner: opening, sending and closing run there, so the socket
 * pointer needs no lock. Only the counters and rates, which GetStats may read from another thread,
 * are guarded by the mutex.
 */
#include "rtc/webrtc/transport_channel.h"

#include "rtc/mistra_base/log/log.h"

namespace mistra::lite_webrtc {

TransportChannel::TransportChannel(RawDelegate* delegate, task::RunnerPtr network_runner)
    : delegate_(delegate), network_runner_(std::move(network_runner)) {}

TransportChannel::~TransportChannel() = default;

void TransportChannel::Init() {
  // Posted tasks run before the owner's clean-up task on the same runner, so `this` is still there.
  network_runner_->RunOrPost([this] { InitOnNetworkThread(); });
}

void TransportChannel::InitOnNetworkThread() {
  socket_ = std::make_unique<UdpAsyncChannel>(this);
  if (!socket_->Init({net::IpAddress::Any(), 0})) MISTRA_LOG(kError, "Open udp socket failed");
}

void TransportChannel::Close() {
  network_runner_->RunOrPost([this] { CleanupOnNetworkThread(); });
}

void TransportChannel::SendPacket(const void* data, size_t length, const net::EndPoint& to) {
  CopyOnWriteBuffer datagram(static_cast<const uint8_t*>(data), length);
  if (network_runner_->IsCurrent()) {
    DoSendOnNetworkThread(datagram, to);
  } else {
    // The task holds its own buffer object and endpoint, since it may run after this call has
    // returned.
    network_runner_->Post([this, datagram = std::move(datagram), to] { DoSendOnNetworkThread(datagram, to); });
  }
}

void TransportChannel::DoSendOnNetworkThread(const CopyOnWriteBuffer& datagram, const net::EndPoint& to) {
  // Before the socket is made and after Close, datagrams are dropped here and not counted.
  if (!socket_) return;
  socket_->SendTo(datagram.data(), datagram.size(), to);
  // Taken after SendTo, so readers of the statistics never wait for the socket call.
  const std::lock_guard lock(lock_);
  send_rate_.Update(datagram.size(), task::NowMs());
  stats_.bytes_sent += static_cast<int64_t>(datagram.size());
  ++stats_.packets_sent;
}

void TransportChannel::OnPacketReceived(CopyOnWriteBuffer packet, const net::EndPoint& from, task::TimePoint arrival) {
  {
    const std::lock_guard lock(lock_);
    receive_rate_.Update(packet.size(), task::NowMs());
    stats_.bytes_received += static_cast<int64_t>(packet.size());
    ++stats_.packets_received;
  }
  // Called outside the lock, because a delegate that answers with SendPacket or GetStats would
  // lock the same non-recursive mutex again. The size is read above, before the packet is moved
  // away.
  delegate_->OnPacketReceived(std::move(packet), from, arrival);
}

TransportChannel::Stats TransportChannel::GetStats() {
  const std::lock_guard lock(lock_);
  // Rates are worked out at the time of reading, with one timestamp for both directions. Without a
  // rate the figure is 0.
  const int64_t now = task::NowMs();
  stats_.send_bitrate = send_rate_.Rate(now).value_or(0);
  stats_.receive_bitrate = receive_rate_.Rate(now).value_or(0);
  return stats_;
}

}  // namespace mistra::lite_webrtc
