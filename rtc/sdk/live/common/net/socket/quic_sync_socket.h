#pragma once

#include <memory>

#include "rtc/mistra_base/socket/sync_socket.h"

namespace mistra {

class QuicSyncSocketImpl;

// A blocking byte stream over one QUIC stream, with a QUIC context of its own. A socket serves one connection.
class QuicSyncSocket final : public SyncSocket {
 public:
  static bool IsDummy() { return false; }

  QuicSyncSocket();
  ~QuicSyncSocket() override;

  bool Connect(const char* host, uint16_t port) override;
  bool IsConnected() const override;
  // Any thread: a blocked Read or Write then fails.
  void Close() override;
  int Read(void* buffer, int size) override;
  int Write(const void* data, int size) override;
  void GetNetSpeedAndBytesInflight(int* speed, int* bytes_in_flight) override;
  int GetSocketDescriptor() const override { return -1; }
  void SetNoDelay(bool no_delay) override;
  void GetLastErrorInfo(uint64_t* connection_id, uint32_t* stream_id, int* close_reason) override;

  int connect_timeout_ms() const { return connect_timeout_ms_; }
  int receive_timeout_ms() const { return receive_timeout_ms_; }
  int send_timeout_ms() const { return send_timeout_ms_; }

 private:
  std::unique_ptr<QuicSyncSocketImpl> impl_;
};

}  // namespace mistra
