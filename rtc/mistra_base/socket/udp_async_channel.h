#pragma once

#include <deque>

#include "platform/net/socks5.h"
#include "platform/net/tcp_socket.h"
#include "platform/net/udp_socket.h"
#include "rtc/mistra_base/buffer/buffer.h"
#include "rtc/mistra_base/buffer/copy_on_write_buffer.h"
#include "rtc/mistra_base/socket/socks5_proxy_config.h"
#include "rtc/mistra_base/util/throtter.h"

namespace mistra {

// A datagram end point, direct or through the SOCKS5 proxy that was set when it was made. It replaces its socket after
// lasting errors. It lives on one runner. The client may close it in a callback, but not destroy it.
class UdpAsyncChannel {
 public:
  class Client {
   public:
    virtual void OnPacketReceived(CopyOnWriteBuffer packet, const net::EndPoint& from, task::TimePoint arrival) = 0;
    // The way through the proxy could not be set up. The channel does not try again by itself.
    virtual void OnError() = 0;
    virtual ~Client() = default;
  };

  explicit UdpAsyncChannel(Client* client);

  // Binds and starts to receive.
  bool Init(const net::EndPoint& local);
  void Close();

  // The bytes are copied only if they have to wait. Until a proxy has answered they are dropped.
  void SendTo(ByteSpan datagram, const net::EndPoint& to);
  void SendTo(const void* bytes, size_t size, const net::EndPoint& to) {
    SendTo({static_cast<const uint8_t*>(bytes), size}, to);
  }
  // Returns a net::Error.
  int GetLocalAddress(net::EndPoint* address) const;

 private:
  struct PendingPacket {
    CopyOnWriteBuffer data;
    net::EndPoint destination;
  };

  bool ResetSocket();
  bool ResetSocketIfSuitable(int error, bool restart_reading);

  // Those that return a bool say whether to go on.
  void SendOrQueue(ByteSpan datagram, const net::EndPoint& to);
  bool DoSend(ByteSpan datagram, const net::EndPoint& to);
  bool HandleSendResult(int result);
  void OnSendCompleted(int result);
  void DoRead();
  bool HandleReadResult(int result);

  // udp_async_channel_socks5.cpp
  void ConnectToProxy();
  void OnSocketConnected(int result);
  void OnSocks5Handshake(int result);
  void HandleTcpReadResult(int result);
  void SendThroughRelay(ByteSpan payload, const net::EndPoint& to);
  void OnRelayedDatagram(ByteSpan datagram);

  Client* const client_;
  const Socks5ProxyConfig proxy_;
  Throtter drop_log_throttle_{3000};
  net::EndPoint local_;
  task::TimePoint reset_time_;

  Buffer read_buffer_{net::UdpSocket::kMaxDatagramSize};
  net::EndPoint source_;
  bool read_pending_ = false;
  bool send_pending_ = false;
  std::deque<PendingPacket> send_queue_;

  std::optional<net::EndPoint> relay_;  // Known once the handshake has succeeded.
  uint8_t control_byte_ = 0;

  net::UdpSocket socket_;
  std::unique_ptr<net::TcpSocket> tcp_socket_;  // Moves into socks5_socket_ for the handshake.
  std::unique_ptr<net::Socks5Stream> socks5_socket_;
};

}  // namespace mistra
