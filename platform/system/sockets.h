#pragma once

#include <cstdint>
#include <optional>

namespace platform::system {

uint32_t CurrentUserId();

// The user who owns the loopback TCP socket at `peer_port` that is connected to this machine's `local_port`, as the
// kernel's socket tables say. Empty when no such connection is listed, such as after it closed.
std::optional<uint32_t> LoopbackPeerUser(uint16_t local_port, uint16_t peer_port);

}  // namespace platform::system
