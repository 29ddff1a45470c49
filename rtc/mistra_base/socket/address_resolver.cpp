#include "rtc/mistra_base/socket/address_resolver.h"

#include <algorithm>

#include "platform/net/resolver.h"
#include "rtc/mistra_base/log/log.h"

namespace mistra {

std::vector<net::IpAddress> AddressResolver::Resolve(const std::string& host) {
  std::vector<net::IpAddress> addresses = net::LookUpHost(host).addresses;
  if (addresses.empty()) MISTRA_LOG(kError, "error in AddressResolver: no address for \"{}\"", host);
  return addresses;
}

void AddressResolver::Resolve(const std::vector<std::string>& hosts,
                              const std::function<void(const std::vector<net::IpAddress>&)>& done) {
  std::vector<net::IpAddress> merged;
  for (const std::string& host : hosts) {
    for (const net::IpAddress& address : Resolve(host)) {
      if (std::ranges::count(merged, address) == 0) merged.push_back(address);
    }
  }
  done(merged);
}

}  // namespace mistra
