/*
 * Adapts the platform's UDP socket to the datagram interface: Connect binds a local port and notes
 * the peer, with no traffic, and Write then sends to that peer.
 */
#pragma once

#include "platform/net/udp_socket.h"
#include "rtc/quic/nimbo/quic/datagram_nimbo_socket.h"

namespace nimbo {

// A UDP socket bound to one peer.
class UDPNimboClientSocket final : public DatagramNimboSocket {
 public:
  enum BindType { kRandomBind = 0, kDefaultBind = 1 };
  explicit UDPNimboClientSocket(BindType bind_type) : bind_type_(bind_type) {}

  // The peer is kept, so GetPeerAddress still answers after a close.
  void Close() override { socket_.Close(); }
  int GetPeerAddress(platform::net::EndPoint* address) const override;
  int GetLocalAddress(platform::net::EndPoint* address) const override;
  void UseNonBlockingIO() override {}
  int SetDoNotFragment() override { return kErrNotImplemented; }
  void SetMsgConfirm(bool) override {}
  int Connect(const platform::net::EndPoint& address) override;
  int Read(const IOBuffer& buffer, int length, platform::net::Completion done) override;
  int Write(const IOBuffer& buffer, int length, platform::net::Completion done) override;
  int SetReceiveBufferSize(int size) override { return socket_.SetReceiveBufferSize(size); }
  int SetSendBufferSize(int size) override { return socket_.SetSendBufferSize(size); }

 private:
  const BindType bind_type_;
  platform::net::UdpSocket socket_;
  platform::net::EndPoint peer_;
  // A member and not a local of Read, because RecvFrom is given its address and may complete after
  // Read has returned.
  platform::net::EndPoint last_sender_;
};

}  // namespace nimbo
