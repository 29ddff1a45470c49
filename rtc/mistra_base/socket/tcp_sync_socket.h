#pragma once

#include "platform/base/descriptor.h"
#include "platform/net/address.h"
#include "rtc/mistra_base/aliases.h"
#include "rtc/mistra_base/socket/sync_socket.h"

namespace mistra {

class TcpSyncSocket final : public SyncSocket {
 public:
  // A failed attempt takes the whole connect time-out, which paces callers that retry at once.
  bool Connect(const char* host, uint16_t port) override;
  bool IsConnected() const override { return connected_; }
  void Close() override;
  int Read(void* buffer, int size) override;
  int Write(const void* data, int size) override;
  void GetNetSpeedAndBytesInflight(int* speed, int* bytes_in_flight) override;
  int GetSocketDescriptor() const override { return socket_.get(); }
  void SetNoDelay(bool no_delay) override;
  void GetLastErrorInfo(uint64_t*, uint32_t*, int* system_error) override { *system_error = last_error_; }

  void EnableBlockMode(bool blocking);
  // Unlike SetTimeout, these apply at once.
  void SetWriteTimeout(int send_ms);
  void SetRecvTimeout(int receive_ms);

 private:
  void CreatePlatformSocket(net::Family family);
  bool ConnectWithinTimeout(const net::EndPoint& server);
  int DealRwResult(long result, const char* operation, int size);

  platform::UniqueFd socket_;
  int last_error_ = 0;
  bool connected_ = false;
};

}  // namespace mistra
