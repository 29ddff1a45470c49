#pragma once

#include "tests/service/local_service.h"

namespace service {

// Relays the payloads that clients send one another through command "0x1000", as push "0x210_0x1000" to every named
// receiver, with the id of the channel's user as the sender. The other sub-commands go to the object storage.
class LogRelay {
 public:
  explicit LogRelay(LocalService& service);
};

}  // namespace service
