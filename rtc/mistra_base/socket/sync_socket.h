#pragma once

#include <cstdint>

namespace mistra {

// A blocking stream connection with time-outs. One thread at a time.
class SyncSocket {
 public:
  // What Read and Write return in place of a count. 0 means that the peer has closed.
  static constexpr int kError = -1;
  static constexpr int kInterrupted = -2;
  static constexpr int kWouldBlock = -3;  // Also a time-out.
  static constexpr int kConnectionReset = -4;

  static constexpr int kKeepTimeout = -1;

  virtual ~SyncSocket() = default;

  // Takes effect at the next Connect.
  virtual void SetTimeout(int connect_ms, int receive_ms, int send_ms) {
    if (connect_ms != kKeepTimeout) connect_timeout_ms_ = connect_ms;
    if (receive_ms != kKeepTimeout) receive_timeout_ms_ = receive_ms;
    if (send_ms != kKeepTimeout) send_timeout_ms_ = send_ms;
  }
  virtual bool Connect(const char* host, uint16_t port) = 0;
  virtual bool IsConnected() const = 0;
  virtual void Close() = 0;
  virtual int Read(void* buffer, int size) = 0;
  virtual int Write(const void* data, int size) = 0;
  virtual void GetNetSpeedAndBytesInflight(int* speed, int* bytes_in_flight) = 0;
  virtual int GetSocketDescriptor() const = 0;
  virtual void SetNoDelay(bool no_delay) = 0;
  // A transport fills only the outputs that it has.
  virtual void GetLastErrorInfo(uint64_t* connection_error, uint32_t* stream_error, int* system_error) = 0;

 protected:
  int connect_timeout_ms_ = 2000;
  int receive_timeout_ms_ = 3000;
  int send_timeout_ms_ = 3500;
};

}  // namespace mistra
