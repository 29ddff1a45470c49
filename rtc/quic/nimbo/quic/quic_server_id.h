#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace nimbo {

// A server address: an IP literal and a port.
struct HostPortPair {
  std::string host;
  uint16_t port = 0;
  std::string ToString() const { return host + ":" + std::to_string(port); }
  bool empty() const { return host.empty(); }
  auto operator<=>(const HostPortPair&) const = default;
};

// The server's identity: the name its certificate must carry, and the port. Privacy mode is always off.
struct QuicServerId {
  std::string host;
  uint16_t port = 0;
  std::string ToString() const { return "https://" + host + ":" + std::to_string(port); }
  auto operator<=>(const QuicServerId&) const = default;
};

}  // namespace nimbo
