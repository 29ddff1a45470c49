#include "platform/net/socket_address.h"

#include <netinet/in.h>

#include <cstring>

namespace platform::net {
namespace {

constexpr uint8_t kMappedPrefix[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};

}  // namespace

SocketAddress::SocketAddress(const EndPoint& end_point, Family socket_family) {
  const ByteView bytes = end_point.address.bytes();
  if (end_point.empty()) {
    size = 0;
  } else if (end_point.address.is_v4() && socket_family != Family::kV6) {
    sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(end_point.port)};
    std::memcpy(&address.sin_addr, bytes.data(), sizeof address.sin_addr);
    size = sizeof address;
    std::memcpy(&storage, &address, size);
  } else {
    sockaddr_in6 address{.sin6_family = AF_INET6, .sin6_port = htons(end_point.port)};
    // An IPv6 address overwrites the prefix; an IPv4 one follows it.
    std::memcpy(address.sin6_addr.s6_addr, kMappedPrefix, sizeof kMappedPrefix);
    std::memcpy(std::end(address.sin6_addr.s6_addr) - bytes.size(), bytes.data(), bytes.size());
    size = sizeof address;
    std::memcpy(&storage, &address, size);
  }
}

EndPoint ToEndPoint(const sockaddr* address) {
  if (address->sa_family == AF_INET) {
    sockaddr_in v4;
    std::memcpy(&v4, address, sizeof v4);
    const ByteView bytes(reinterpret_cast<const uint8_t*>(&v4.sin_addr), sizeof v4.sin_addr);
    return {IpAddress::FromBytes(bytes), ntohs(v4.sin_port)};
  }
  if (address->sa_family == AF_INET6) {
    sockaddr_in6 v6;
    std::memcpy(&v6, address, sizeof v6);
    const size_t prefix = IN6_IS_ADDR_V4MAPPED(&v6.sin6_addr) ? sizeof kMappedPrefix : 0;
    return {IpAddress::FromBytes(ByteView(v6.sin6_addr.s6_addr).subspan(prefix)), ntohs(v6.sin6_port)};
  }
  return {};
}

int ToSystemFamily(Family family) {
  if (family == Family::kUnspecified) return AF_UNSPEC;
  return family == Family::kV4 ? AF_INET : AF_INET6;
}

}  // namespace platform::net
