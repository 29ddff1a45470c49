#pragma once

#include <atomic>

#include "tests/service/local_service.h"

namespace service {

// Answers the lite client's time check.
class ServerClock {
 public:
  explicit ServerClock(LocalService& service);

  // Of the service's clock against the machine's.
  std::atomic<int64_t> offset_ms = 0;
};

}  // namespace service
