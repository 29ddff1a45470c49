#pragma once

#include <memory>

#include "rtc/mistra_base/socket/sync_socket.h"

namespace mistra {

// SRT is not carried by this build: the factory never makes one, and every call does nothing.
class SrtSyncSocket final : public SyncSocket {
 public:
  static bool IsDummy() { return true; }

  void SetTimeout(int, int, int) override {}
  bool Connect(const char*, uint16_t) override { return true; }
  bool IsConnected() const override { return false; }
  void Close() override {}
  int Read(void*, int) override { return 0; }
  int Write(const void*, int) override { return 0; }
  void GetNetSpeedAndBytesInflight(int*, int*) override {}
  int GetSocketDescriptor() const override { return -1; }
  void SetNoDelay(bool) override {}
  void GetLastErrorInfo(uint64_t*, uint32_t*, int*) override {}
};

}  // namespace mistra
