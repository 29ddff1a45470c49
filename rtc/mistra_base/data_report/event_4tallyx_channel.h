#pragma once

#include <string>

#include "rtc/mistra_base/buffer/bytes.h"

namespace mistra {

// The one channel for event and statistics reports, which the server tunes with its answers. Its first use starts it.
// Any thread.
class Event4TallyxChannel {
 public:
  static void Initialize();
  static void Terminate();

  // A reliable packet survives a restart.
  static void SendPacket(ByteSpan packet, bool reliable);
  // How long producers wait between periodic reports, in milliseconds.
  static uint32_t GetReportInterval();

  static void SetServerDomain(std::string url);
  static void SetResendInterval(uint32_t interval_ms);
  static void SetMaxResendCount(uint32_t count);
};

}  // namespace mistra
