#pragma once

#include "platform/net/socket.h"

namespace platform::net {

// Echo requests and replies over IPv4: a raw socket where that is permitted, else a datagram one. Both behave alike.
class IcmpSocket : public Socket {
 public:
  // kAccessDenied when the user may have neither kind.
  int Open();

  // `message` starts with the ICMP header, checksum included. It is sent at once or not at all.
  int SendTo(ByteView message, const IpAddress& to);
  // What arrives starts with an IPv4 header. `buffer` and `from` must last until the completion.
  int RecvFrom(std::span<uint8_t> buffer, IpAddress* from, Completion done);

 private:
  int TryReceive(std::span<uint8_t> buffer, IpAddress* from);

  bool raw_ = false;
  std::array<uint8_t, 2> identifier_{};  // Of the last request; a datagram socket replaces it on the wire.
};

// The Internet checksum, to be written big-endian.
uint16_t InternetChecksum(ByteView bytes);

}  // namespace platform::net
