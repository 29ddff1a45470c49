#pragma once

#include <cstdint>
#include <string>

#include "rtc/wavo/aliases.h"

namespace wavo::internal {

// Who the client is in its room. Every media packet carries it.
struct SelfSettings {
  uint64_t tiny_id = 0;
  uint32_t room_index = 0;
  uint32_t location_id = 0;
};

struct CryptoState {
  bool enabled = false;
  std::string key;  // Raw bytes.
  int32_t tag_length = 0;
};

}  // namespace wavo::internal
