#pragma once

#include "platform/net/icmp_socket.h"
#include "rtc/mistra_base/util/throtter.h"
#include "rtc/wavo/aliases.h"

namespace wavo {

// An ICMP socket that keeps reading, and replaces itself after errors. One runner.
class IcmpPacketSocket {
 public:
  class Client {
   public:
    // The packet begins with its IPv4 header.
    virtual void OnPacketReceived(ByteSpan packet, const net::IpAddress& sender) = 0;

   protected:
    ~Client() = default;
  };

  explicit IcmpPacketSocket(Client* client) : client_(client) {}
  virtual ~IcmpPacketSocket() = default;

  // False when this user may not ping; packets are then dropped.
  virtual bool Init();
  virtual void SendTo(ByteSpan packet, const net::IpAddress& destination);

 private:
  static constexpr size_t kBufferSize = 65536;

  bool ResetSocket();
  bool ResetSocketIfSuitable(int error);
  void Read();
  // Returns whether to read on.
  bool HandleReadResult(int result);

  Client* const client_;
  mistra::Throtter drop_log_throttle_{3000};
  task::TimePoint reset_time_;
  std::vector<uint8_t> buffer_ = std::vector<uint8_t>(kBufferSize);
  net::IpAddress sender_;
  net::IcmpSocket socket_;
};

}  // namespace wavo
