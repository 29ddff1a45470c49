#pragma once

#include "platform/net/address.h"

namespace platform::net {

struct HostEntry {
  std::vector<IpAddress> addresses;  // Empty when the name is unknown.
  std::vector<std::string> aliases;  // Other names that the lookup went through.
};

// Blocks. Tries a literal, then the settings' `hosts`, then the system's resolver.
HostEntry LookUpHost(std::string_view host, Family family = Family::kUnspecified);
AddressList Resolve(std::string_view host, uint16_t port, Family family = Family::kUnspecified);

// The address that packets to `destination` would leave from; empty without a route. Sends nothing.
std::optional<IpAddress> LocalAddressTowards(const IpAddress& destination);

// The families that have a route to the Internet.
enum class IpStack { kNone = 0, kV4 = 1, kV6 = 2, kDual = 3 };
IpStack DetectIpStack();

}  // namespace platform::net
