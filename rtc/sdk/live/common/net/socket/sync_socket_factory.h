#pragma once

#include <memory>

#include "rtc/mistra_base/socket/sync_socket.h"

namespace mistra {

class SyncSocketFactory {
 public:
  enum SocketType { kTcp = 0, kQuic = 1, kSrt = 2 };

  // None for a transport that the build does not carry, or an unknown type; the caller then falls back to TCP.
  static std::unique_ptr<SyncSocket> CreateSyncSocket(int type);
};

}  // namespace mistra
