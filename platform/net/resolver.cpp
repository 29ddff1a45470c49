/*
 * Finds the addresses of a host, and the local address and IP versions this machine would use.
 * LookUpHost tries an address literal first, then the settings' hosts table, and only then the
 * system's resolver; Resolve adds a port to each result. A failed lookup shows as an empty entry,
 * with no reason given. The routing questions are answered by connecting a datagram socket, which
 * sends nothing.
 */
#include "platform/net/resolver.h"

#include <netdb.h>

#include <algorithm>

#include "platform/base/descriptor.h"
#include "platform/base/text.h"
#include "platform/net/socket_address.h"
#include "platform/system/settings.h"
#include "platform/task/test_clock.h"

namespace platform::net {
namespace {

// Any port will do for asking the kernel about a route.
constexpr uint16_t kDiscardPort = 9;

// Addresses set aside for documentation: no host has them, so only a default route leads there.
constexpr std::string_view kFarV4 = "203.0.113.1";
constexpr std::string_view kFarV6 = "2001:db8::1";

HostEntry AskSystem(const std::string& host, Family family) {
  const task::BlockingCall blocking;
  // Without a socket type, getaddrinfo would list each address once for every type.
  const addrinfo hints{.ai_flags = AI_CANONNAME, .ai_family = ToSystemFamily(family), .ai_socktype = SOCK_STREAM};
  addrinfo* first = nullptr;
  int error;
  do {
    error = getaddrinfo(host.c_str(), nullptr, &hints, &first);
  } while (error == EAI_SYSTEM && errno == EINTR);
  if (error != 0) return {};
  const std::unique_ptr<addrinfo, void (*)(addrinfo*)> owner(first, freeaddrinfo);

  HostEntry entry;
  // A name that differs from the one asked for only in case is no alias.
  if (first->ai_canonname && !EqualsIgnoringCase(first->ai_canonname, host)) {
    entry.aliases.emplace_back(first->ai_canonname);
  }
  for (const addrinfo* item = first; item; item = item->ai_next) {
    const IpAddress address = ToEndPoint(item->ai_addr).address;
    // Drops repeats but keeps the resolver's order, which puts the preferred address first.
    if (!address.empty() && std::ranges::count(entry.addresses, address) == 0) entry.addresses.push_back(address);
  }
  return entry;
}

std::optional<IpAddress> KnownAddress(std::string_view host) {
  if (const auto literal = IpAddress::Parse(host)) return literal;
  const auto hosts = system::GetNetworkSettings().hosts;
  const auto found = hosts.find(ToLower(host));
  // An entry that is no valid address counts as unknown, so the system is asked instead.
  return found == hosts.end() ? std::nullopt : IpAddress::Parse(found->second);
}

}  // namespace

HostEntry LookUpHost(std::string_view host, Family family) {
  // A zero byte would end the C string early, and a shorter name would be looked up.
  if (host.empty() || host.find('\0') != std::string_view::npos) return {};
  const auto known = KnownAddress(host);
  if (!known) return AskSystem(std::string(host), family);
  // A known address of the wrong family ends the search: "::1" asked for as IPv4 gives nothing,
  // and the system is not asked.
  if (family != Family::kUnspecified && family != known->family()) return {};
  return {.addresses = {*known}};
}

AddressList Resolve(std::string_view host, uint16_t port, Family family) {
  AddressList list;
  for (const IpAddress& address : LookUpHost(host, family).addresses) list.push_back({address, port});
  return list;
}

// Connecting makes the kernel choose a route and with it the source address, which getsockname
// then reads. Without a route, connect fails and the result is empty.
std::optional<IpAddress> LocalAddressTowards(const IpAddress& destination) {
  const UniqueFd probe(socket(ToSystemFamily(destination.family()), SOCK_DGRAM | SOCK_CLOEXEC, 0));
  const SocketAddress peer({destination, kDiscardPort});
  SocketAddress local;
  if (!probe || connect(probe.get(), peer.get(), peer.size) != 0) return std::nullopt;
  if (getsockname(probe.get(), local.get(), &local.size) != 0) return std::nullopt;
  return ToEndPoint(local.get()).address;
}

// Tells whether routes exist, not whether anything answers: a route for IPv4 alone gives kV4.
IpStack DetectIpStack() {
  const bool v4 = LocalAddressTowards(*IpAddress::Parse(kFarV4)).has_value();
  const bool v6 = LocalAddressTowards(*IpAddress::Parse(kFarV6)).has_value();
  if (v4) return v6 ? IpStack::kDual : IpStack::kV4;
  return v6 ? IpStack::kV6 : IpStack::kNone;
}

}  // namespace platform::net
