#pragma once

#include <sys/socket.h>

#include "platform/net/address.h"

namespace platform::net {

// An end point in the form that system calls take and fill.
struct SocketAddress {
  SocketAddress() = default;
  // With `socket_family` IPv6, an IPv4 address is given in its mapped form.
  explicit SocketAddress(const EndPoint& end_point, Family socket_family = Family::kUnspecified);

  sockaddr* get() { return reinterpret_cast<sockaddr*>(&storage); }
  const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&storage); }

  sockaddr_storage storage{};
  socklen_t size = sizeof storage;
};

// A mapped IPv4 address comes back as IPv4; another family gives an empty end point.
EndPoint ToEndPoint(const sockaddr* address);
int ToSystemFamily(Family family);

}  // namespace platform::net
