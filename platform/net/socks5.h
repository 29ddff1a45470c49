#pragma once

#include <memory>

#include "platform/net/address.h"
#include "platform/net/stream.h"

namespace platform::net {

// The client side of SOCKS5 (RFC 1928, RFC 1929) over a stream that is connected to the proxy.
class Socks5Stream final : public Stream {
 public:
  // `host` is a literal or a name. The all-zeros address asks for UDP ASSOCIATE, anything else for CONNECT.
  Socks5Stream(std::unique_ptr<Stream> to_proxy, std::string host, uint16_t port);

  // False when either is longer than 255 bytes.
  bool SetCredentials(std::string username, std::string password);
  int Handshake(Completion done);
  // After UDP ASSOCIATE: where datagrams go, for as long as this stream stays connected.
  const EndPoint& relay() const { return relay_; }

  int Read(std::span<uint8_t> buffer, Completion done) override;
  int Write(ByteView bytes, Completion done) override;
  bool IsConnected() const override;
  void Disconnect() override;
  TcpSocket& tcp() override { return transport_->tcp(); }

 private:
  enum class Step { kMethod, kAuthentication, kReplyHead, kReplyAddress, kDone };

  int Advance();
  int Count(int transferred);
  int OnReply();
  void Exchange(Bytes request, Step step, size_t reply_size);
  void SendCredentials();
  void SendCommand();
  int ExpectReplyAddress();
  void Finish();

  const std::string host_;
  const uint16_t port_;
  std::string username_;
  std::string password_;
  Step step_ = Step::kMethod;
  Bytes request_;
  size_t written_ = 0;
  Bytes reply_;
  size_t read_ = 0;
  EndPoint relay_;
  Completion on_handshake_;
  const std::unique_ptr<Stream> transport_;
};

// A datagram to or from the relay.
struct Socks5Datagram {
  EndPoint peer;
  ByteView payload;
};
Bytes BuildSocks5Datagram(const EndPoint& to, ByteView payload);
// Empty for a short datagram, a fragment, or an address that is neither IPv4 nor IPv6.
std::optional<Socks5Datagram> ParseSocks5Datagram(ByteView datagram);

}  // namespace platform::net
