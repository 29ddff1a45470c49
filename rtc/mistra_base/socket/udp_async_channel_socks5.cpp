/*
 * Carries the channel's datagrams through a SOCKS5 proxy. ConnectToProxy opens a TCP connection,
 * OnSocketConnected starts the handshake on it, and OnSocks5Handshake stores the relay's address
 * in relay_, which opens the way for SendThroughRelay and OnRelayedDatagram. The TCP stream stays
 * open afterwards because the proxy ends the association with it.
 */
#include "rtc/mistra_base/log/log.h"
#include "rtc/mistra_base/socket/socks5_tunnel.h"
#include "rtc/mistra_base/socket/udp_async_channel.h"

namespace mistra {

void UdpAsyncChannel::ConnectToProxy() {
  // Cleared first, so that sends are dropped until the new handshake has named a relay.
  relay_.reset();
  socks5_socket_.reset();
  const std::optional<net::EndPoint> proxy = ProxyEndPoint(proxy_);
  if (!proxy) return MISTRA_LOG(kWarning, "Error from tcp_socket_ is null, enable_socks5_ = 1");
  tcp_socket_ = std::make_unique<net::TcpSocket>();
  const int result = tcp_socket_->Connect({*proxy}, [this](int later) { OnSocketConnected(later); });
  // A result that comes at once takes the same path as one that comes through the callback.
  if (result != net::kIoPending) OnSocketConnected(result);
}

void UdpAsyncChannel::OnSocketConnected(int result) {
  if (result != net::kOk) {
    LogConnectFailure(result, true);
    return client_->OnError();
  }
  // The all-zeros address asks for UDP ASSOCIATE.
  const net::EndPoint sender{net::IpAddress::Any(local_.address.family()), socket_.local_address().port};
  socks5_socket_ = CreateSocks5Stream(std::move(tcp_socket_), proxy_, sender);
  if (!socks5_socket_) return client_->OnError();
  result = socks5_socket_->Handshake([this](int later) { OnSocks5Handshake(later); });
  if (result != net::kIoPending) OnSocks5Handshake(result);
}

void UdpAsyncChannel::OnSocks5Handshake(int result) {
  if (result != net::kOk) {
    LogHandshakeFailure();
    return client_->OnError();
  }
  relay_ = socks5_socket_->relay();
  // Many proxies mean their own address by the all-zeros one.
  if (relay_->address.IsAny()) relay_->address = ProxyEndPoint(proxy_)->address;
  // No data is expected here. The read is there to notice when the control connection ends or
  // fails.
  result = socks5_socket_->Read({&control_byte_, 1}, [this](int later) { HandleTcpReadResult(later); });
  if (result != net::kIoPending) HandleTcpReadResult(result);
}

void UdpAsyncChannel::HandleTcpReadResult(int result) {
  if (result > 0) return MISTRA_LOG(kError, "Socks5 socket should not receive msg from tcp after handshake.");
  LogTcpReadFailure(result);
  // The reset binds a new UDP socket and goes through the whole proxy set-up again, unless the
  // last reset was too recent.
  if (result < 0) ResetSocketIfSuitable(result, true);
}

void UdpAsyncChannel::SendThroughRelay(ByteSpan payload, const net::EndPoint& to) {
  if (!relay_) return MISTRA_LOG(kWarning, "socks5_handshake_success = 0");
  if (payload.empty()) {
    MISTRA_LOG(kWarning, "data is nullptr or data_size is 0");
    return MISTRA_LOG(kWarning, "send_data is null");
  }
  // The packet goes to the relay, while the real destination travels in the SOCKS5 header.
  SendOrQueue(net::BuildSocks5Datagram(to, payload), *relay_);
}

void UdpAsyncChannel::OnRelayedDatagram(ByteSpan datagram) {
  // The address type follows two reserved bytes and the fragment number. Datagrams of 3 bytes or
  // less are dropped first, so the warning below can read index 3. An empty relay_ equals no
  // source, so nothing passes before the handshake.
  constexpr size_t kAddressTypeOffset = 3;
  // The header names the source, so only the relay may speak.
  if (source_ != relay_ || datagram.size() <= kAddressTypeOffset) return;
  const auto relayed = net::ParseSocks5Datagram(datagram);
  if (!relayed || relayed->payload.empty()) {
    return MISTRA_LOG(kWarning, "buffer.size is too small, buffer.size = {}, recv_from_address_type = {}",
                      datagram.size(), datagram[kAddressTypeOffset]);
  }
  client_->OnPacketReceived(CopyOnWriteBuffer(ByteSpan(relayed->payload)), relayed->peer, task::Now());
}

}  // namespace mistra
