#pragma once

#include <cstdint>
#include <string>

#include "platform/net/address.h"

namespace platform::rtp {

// One ICE candidate of the far side, with the credentials that its checks use.
struct IceCandidate {
  std::string foundation;
  int component = 0;
  std::string protocol;
  uint32_t priority = 0;
  net::EndPoint address;
  std::string username;  // The far side's user fragment.
  std::string password;
  std::string type;
  int generation = 0;
  int network_id = 0;
  int network_cost = 0;
};

}  // namespace platform::rtp
