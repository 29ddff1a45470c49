#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/net/address.h"
#include "rtc/mistra_base/aliases.h"

namespace mistra {

// Both block for as long as the system's resolver takes.
class AddressResolver {
 public:
  // Empty when the host is unknown.
  static std::vector<net::IpAddress> Resolve(const std::string& host);
  // Calls back once, before it returns, with each address once.
  static void Resolve(const std::vector<std::string>& hosts,
                      const std::function<void(const std::vector<net::IpAddress>&)>& done);
};

}  // namespace mistra
