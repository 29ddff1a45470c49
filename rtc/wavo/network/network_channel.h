#pragma once

#include "platform/net/address.h"
#include "platform/task/clock.h"
#include "rtc/wavo/records/enums.h"

namespace wavo {

// One path to the room's servers that carries whole packets. It lives on the network thread.
class NetworkChannel {
 public:
  class Client {
   public:
    virtual void OnPacketReceived(CopyOnWriteBuffer packet, const net::EndPoint& from, task::TimePoint arrival) = 0;
    virtual void OnChannelError(uint32_t channel_id, TransportProtocol protocol) = 0;
    virtual ~Client() = default;
  };

  virtual ~NetworkChannel() = default;

  virtual void Init() = 0;
  virtual void Close() = 0;
  virtual void Send(CopyOnWriteBuffer packet, const net::EndPoint& to) = 0;
  // Bytes accepted and not yet written. Any thread.
  virtual int64_t GetSendCacheSize() const = 0;
};

}  // namespace wavo
