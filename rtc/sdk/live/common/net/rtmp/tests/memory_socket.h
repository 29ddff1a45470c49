/*
 * Stands in for a network connection in memory, so that a test can feed bytes to the RTMP code and
 * inspect each write on its own. Reads consume input from a position that only moves forward, and
 * writes are appended to a list.
 */
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "rtc/mistra_base/socket/sync_socket.h"

namespace rtmp_test {

// A connected socket that reads what the test put in and keeps every write apart.
class MemorySocket final : public mistra::SyncSocket {
 public:
  std::string input;
  std::vector<std::string> writes;
  int write_result = 0;  // When not 0, what every write returns.

  bool Connect(const char*, uint16_t) override { return connected_ = true; }
  bool IsConnected() const override { return connected_; }
  void Close() override { connected_ = false; }
  // An exhausted input gives kWouldBlock rather than an end of stream, so a test may append to
  // input and read on.
  int Read(void* buffer, int size) override {
    if (!connected_) return kError;
    if (position_ == input.size()) return kWouldBlock;
    const size_t count = std::min(static_cast<size_t>(size), input.size() - position_);
    std::memcpy(buffer, input.data() + position_, count);
    position_ += count;
    return static_cast<int>(count);
  }
  int Write(const void* data, int size) override {
    if (!connected_) return kError;
    // A forced result is returned before anything is stored, so such a write leaves no trace in
    // writes.
    if (write_result != 0) return write_result;
    writes.emplace_back(static_cast<const char*>(data), static_cast<size_t>(size));
    return size;
  }
  void GetNetSpeedAndBytesInflight(int* speed, int* bytes_in_flight) override {
    *speed = 7;
    *bytes_in_flight = 11;
  }
  int GetSocketDescriptor() const override { return -1; }
  void SetNoDelay(bool) override {}
  void GetLastErrorInfo(uint64_t*, uint32_t*, int*) override {}

  std::string Written() const {
    std::string all;
    for (const std::string& write : writes) all += write;
    return all;
  }

 private:
  size_t position_ = 0;
  // Starts connected, so no call of Connect is needed before use.
  bool connected_ = true;
};

}  // namespace rtmp_test
