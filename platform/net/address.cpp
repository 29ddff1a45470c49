#include "platform/net/address.h"

#include <arpa/inet.h>

#include <algorithm>

#include "platform/base/text.h"
#include "platform/net/socket_address.h"

namespace platform::net {

std::optional<IpAddress> IpAddress::Parse(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) return std::nullopt;
  IpAddress address = Any(text.find(':') == std::string_view::npos ? Family::kV4 : Family::kV6);
  if (inet_pton(ToSystemFamily(address.family()), std::string(text).c_str(), address.bytes_.data()) != 1) {
    return std::nullopt;
  }
  return address;
}

IpAddress IpAddress::FromBytes(ByteView bytes) {
  IpAddress address;
  if (bytes.size() != sizeof(in_addr) && bytes.size() != sizeof(in6_addr)) return address;
  address.size_ = bytes.size();
  std::ranges::copy(bytes, address.bytes_.begin());
  return address;
}

IpAddress IpAddress::Any(Family family) {
  return family == Family::kV6 ? FromBytes(in6addr_any.s6_addr) : IpAddress(0, 0, 0, 0);
}

IpAddress IpAddress::Loopback(Family family) {
  return family == Family::kV6 ? FromBytes(in6addr_loopback.s6_addr) : IpAddress(127, 0, 0, 1);
}

bool IpAddress::IsLoopback() const { return is_v4() ? bytes_[0] == IN_LOOPBACKNET : *this == Loopback(Family::kV6); }

std::string IpAddress::ToString() const {
  char text[INET6_ADDRSTRLEN] = "";
  if (!empty()) inet_ntop(ToSystemFamily(family()), bytes_.data(), text, sizeof text);
  return text;
}

std::optional<EndPoint> EndPoint::Parse(std::string_view text) {
  const size_t colon = text.rfind(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string_view host = text.substr(0, colon);
  const bool bracketed = host.starts_with('[') && host.ends_with(']');
  const auto address = IpAddress::Parse(bracketed ? host.substr(1, host.size() - 2) : host);
  const auto port = ParseNumber<uint16_t>(text.substr(colon + 1));
  if (!address || !port || address->is_v6() != bracketed) return std::nullopt;
  return EndPoint{*address, *port};
}

std::string EndPoint::ToString() const {
  if (empty()) return {};
  const std::string host = address.ToString();
  return (address.is_v6() ? '[' + host + ']' : host) + ':' + std::to_string(port);
}

}  // namespace platform::net
