#include "rtc/quic/nimbo/quic/udp_nimbo_client_socket.h"

namespace nimbo {

using platform::net::EndPoint;
using platform::net::IpAddress;

int UDPNimboClientSocket::GetPeerAddress(EndPoint* address) const {
  if (peer_.empty()) return platform::net::kSocketNotConnected;
  *address = peer_;
  return platform::net::kOk;
}

int UDPNimboClientSocket::GetLocalAddress(EndPoint* address) const {
  if (!socket_.is_open()) return platform::net::kSocketNotConnected;
  *address = socket_.local_address();
  return platform::net::kOk;
}

int UDPNimboClientSocket::Connect(const EndPoint& address) {
  // A random bind and the default one both take a free port of the peer's family.
  const int bound = socket_.Bind({IpAddress::Any(address.address.family()), 0});
  if (bound != platform::net::kOk) return bound;
  peer_ = address;
  return platform::net::kOk;
}

int UDPNimboClientSocket::Read(const IOBuffer& buffer, int length, platform::net::Completion done) {
  // Datagrams from anyone but the peer are dropped, as a connected socket would.
  return socket_.RecvFrom(std::span(buffer->data(), static_cast<size_t>(length)), &last_sender_,
                          [this, buffer, done = std::move(done)](int result) mutable { done(result); });
}

int UDPNimboClientSocket::Write(const IOBuffer& buffer, int length, platform::net::Completion done) {
  const int result = socket_.SendTo(platform::ByteView(buffer->data(), static_cast<size_t>(length)), peer_,
                                    [buffer, done = std::move(done)](int result) mutable { done(result); });
  return result;
}

}  // namespace nimbo
