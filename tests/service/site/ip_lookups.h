#pragma once

#include "tests/service/local_service.h"

namespace service {

// The two outside address services of the environment check: where the client meets the internet, and where an
// address lies. Both speak of the loopback, where everything here lives.
class IpLookups {
 public:
  explicit IpLookups(LocalService& service);
};

}  // namespace service
