#pragma once

#include "platform/net/address.h"
#include "rtc/wavo/aliases.h"

namespace wavo {

// A transport of the application's, used in place of the engine's own sockets.
class TransportDelegate {
 public:
  enum class Protocol { kDatagram = 0 };

  // On the network thread.
  virtual void Send(const uint8_t* data, size_t size, const net::EndPoint& to, Protocol protocol) = 0;
  virtual ~TransportDelegate() = default;
};

}  // namespace wavo
