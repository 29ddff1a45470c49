/*
 * Declares a channel whose IPv4 socket opens with Init, while the IPv6 one waits for the first
 * packet to such an address.
 */
#pragma once

#include "rtc/mistra_base/socket/udp_async_channel.h"
#include "rtc/wavo/network/network_channel.h"

namespace wavo {

// Serves every datagram destination, with one socket per address family.
class UdpNetworkChannel final : public NetworkChannel, private mistra::UdpAsyncChannel::Client {
 public:
  UdpNetworkChannel(uint32_t id, NetworkChannel::Client* client) : id_(id), client_(client) {}

  void Init() override;
  void Close() override;
  void Send(CopyOnWriteBuffer packet, const net::EndPoint& to) override;
  // Nothing is tracked for datagrams, so the backlog reads as 0 whatever was sent.
  int64_t GetSendCacheSize() const override { return 0; }

 private:
  std::unique_ptr<mistra::UdpAsyncChannel> Open(net::Family family);
  void EnsureV6ChannelAvailable();

  void OnPacketReceived(CopyOnWriteBuffer packet, const net::EndPoint& from, task::TimePoint arrival) override;
  void OnError() override;

  // Handed back with each error, so the client can tell which channel failed.
  const uint32_t id_;
  NetworkChannel::Client* const client_;
  // Null before Init and after Close; Send relies on that.
  std::unique_ptr<mistra::UdpAsyncChannel> v4_;
  std::unique_ptr<mistra::UdpAsyncChannel> v6_;
};

}  // namespace wavo
