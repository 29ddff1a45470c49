/*
 * Picks the socket by the destination's address family and passes packets and errors on to the
 * client, errors under the channel's id.
 */
#include "rtc/wavo/network/udp_network_channel.h"

namespace wavo {

void UdpNetworkChannel::Init() { v4_ = Open(net::Family::kV4); }

void UdpNetworkChannel::Close() {
  v4_.reset();
  v6_.reset();
}

void UdpNetworkChannel::Send(CopyOnWriteBuffer packet, const net::EndPoint& to) {
  // The IPv4 socket also marks the channel as open: without it IPv6 packets are dropped too.
  if (!v4_) return;
  if (to.address.is_v4()) return v4_->SendTo(packet, to);
  EnsureV6ChannelAvailable();
  v6_->SendTo(packet, to);
}

std::unique_ptr<mistra::UdpAsyncChannel> UdpNetworkChannel::Open(net::Family family) {
  // The base is private, so the conversion has to happen inside this class; make_unique could not
  // do it.
  mistra::UdpAsyncChannel::Client* const receiver = this;
  auto channel = std::make_unique<mistra::UdpAsyncChannel>(receiver);
  // Port 0 lets the system choose a free port.
  channel->Init({net::IpAddress::Any(family), 0});
  return channel;
}

void UdpNetworkChannel::EnsureV6ChannelAvailable() {
  if (!v6_) v6_ = Open(net::Family::kV6);
}

void UdpNetworkChannel::OnPacketReceived(CopyOnWriteBuffer packet, const net::EndPoint& from, task::TimePoint arrival) {
  client_->OnPacketReceived(std::move(packet), from, arrival);
}

void UdpNetworkChannel::OnError() { client_->OnChannelError(id_, TransportProtocol::kUdp); }

}  // namespace wavo
