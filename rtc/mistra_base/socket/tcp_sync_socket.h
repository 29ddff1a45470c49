#pragma once

#include <atomic>
#include <mutex>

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
  // Any thread. A Connect, Read or Write blocked on another thread returns at once with a failure.
  void Close() override;
  int Read(void* buffer, int size) override;
  int Write(const void* data, int size) override;
  void GetNetSpeedAndBytesInflight(int* speed, int* bytes_in_flight) override;
  int GetSocketDescriptor() const override;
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
  // The descriptor for one blocking call, or -1 when there is none or the socket is closed.
  int BeginCall(bool connecting);
  // False when the socket was closed meanwhile.
  bool EndCall();

  // Close may come while another thread blocks in a call: it shuts the connection down, which wakes that call, and the
  // descriptor is released when the last call leaves, so that no call goes on with a number given out again.
  mutable std::mutex mutex_;
  platform::UniqueFd socket_;
  int calls_in_flight_ = 0;
  bool closed_in_call_ = false;
  int last_error_ = 0;
  std::atomic<bool> connected_ = false;
};

}  // namespace mistra
