#pragma once

#include "rtc/mistra_base/http/http_client.h"

namespace mistra {

// Delivers packets to one endpoint, with resends. Any thread.
class ReliableReportChannel {
 public:
  class Delegate {
   public:
    virtual ~Delegate() = default;
    // On the channel's thread, for each delivered packet.
    virtual void HandleResponse(ByteSpan body, const HttpClient::Headers& headers) = 0;
  };

  virtual ~ReliableReportChannel() = default;

  // Packets sent outside these two are dropped; those that wait at Terminate are kept.
  virtual void Initialize() = 0;
  virtual void Terminate() = 0;

  // A reliable packet also survives the end of the process.
  virtual void SendPacket(ByteSpan packet, bool reliable) = 0;
  // The time between two packets, which replaces the back-off after failures. 0 for none.
  virtual void SetResendInterval(uint32_t interval_ms) = 0;
  // Attempts per packet.
  virtual void SetMaxResendCount(uint32_t count) = 0;
  virtual void SetServerDomain(std::string url) = 0;
};

}  // namespace mistra
