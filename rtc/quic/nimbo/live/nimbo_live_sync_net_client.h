#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace nimbo {

// A blocking byte stream over QUIC. One caller thread; every call blocks until the network thread has done the work.
class NimboLiveSyncNetClient {
 public:
  virtual ~NimboLiveSyncNetClient() = default;
  virtual int Connect(const std::string& host, uint16_t port, int timeout_ms) = 0;
  // Each entry "IP*port".
  virtual int ComplexConnect(const std::vector<std::string>& ip_port_list, int timeout_ms) = 0;
  virtual int Write(const char* data, int length, int timeout_ms) = 0;
  virtual int Recv(char* buffer, int length, int timeout_ms) = 0;
  virtual int64_t EstimateBandWidth() = 0;
  virtual int64_t BytesInFlight() = 0;
  virtual std::string GetConnectionStats() = 0;
  virtual void CloseConn() = 0;
  virtual void GetStatisticInfo(std::map<std::string, std::string>& info) = 0;
  virtual void GetErrorNo(uint64_t& connection_id, uint32_t& stream_id, int& close_reason) = 0;
};

}  // namespace nimbo
