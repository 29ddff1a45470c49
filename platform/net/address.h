#pragma once

#include <array>
#include <compare>
#include <optional>

#include "platform/base/bytes.h"

namespace platform::net {

enum class Family { kUnspecified, kV4, kV6 };

// An IPv4 or IPv6 address, or none.
class IpAddress {
 public:
  IpAddress() = default;
  IpAddress(uint8_t a, uint8_t b, uint8_t c, uint8_t d) : size_(4), bytes_{a, b, c, d} {}

  // A literal, without brackets.
  static std::optional<IpAddress> Parse(std::string_view text);
  // In network order; none unless there are 4 or 16.
  static IpAddress FromBytes(ByteView bytes);
  static IpAddress Any(Family family = Family::kV4);
  static IpAddress Loopback(Family family = Family::kV4);

  bool empty() const { return size_ == 0; }
  bool is_v4() const { return size_ == 4; }
  bool is_v6() const { return size_ == 16; }
  Family family() const { return is_v4() ? Family::kV4 : is_v6() ? Family::kV6 : Family::kUnspecified; }
  bool IsAny() const { return !empty() && *this == Any(family()); }
  bool IsLoopback() const;

  ByteView bytes() const { return {bytes_.data(), size_}; }
  std::string ToString() const;

  auto operator<=>(const IpAddress&) const = default;

 private:
  uint8_t size_ = 0;
  std::array<uint8_t, 16> bytes_{};
};

struct EndPoint {
  IpAddress address;
  uint16_t port = 0;

  // "192.0.2.1:80" or "[2001:db8::1]:80".
  static std::optional<EndPoint> Parse(std::string_view text);
  std::string ToString() const;
  bool empty() const { return address.empty(); }

  auto operator<=>(const EndPoint&) const = default;
};

using AddressList = std::vector<EndPoint>;

}  // namespace platform::net
