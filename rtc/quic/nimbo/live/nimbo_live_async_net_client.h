#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace nimbo {

// What an asynchronous client tells its user, always on the network thread, which the user must not block.
class AsyncNetClientCallBack {
 public:
  virtual ~AsyncNetClientCallBack() = default;
  // The address list held no usable entry (code -2).
  virtual void OnNetError(int code, int, int) = 0;
  // The client is about to send: the user hands out the next bytes, which stay valid until OnSendCompleted.
  virtual void GetSendData(const char** data, int* length) = 0;
  virtual void OnRecvData(const char* data, int length) = 0;
  virtual void OnSendCompleted(int result) = 0;
  // Once, at the close, right before OnNetClosed.
  virtual void OnStatisticReport(const std::map<std::string, std::string>& report) = 0;
  virtual void OnNetClosed(int reason, int source, uint64_t connection_id, uint32_t stream_id) = 0;
};

// A byte stream over QUIC without blocking calls: the caller's calls only post to the network thread.
class NimboLiveAsyncNetClient {
 public:
  virtual ~NimboLiveAsyncNetClient() = default;
  virtual void Connect(const std::string& host, uint16_t port) = 0;
  virtual void ComplexConnect(const std::vector<std::string>& ip_port_list) = 0;
  virtual void TriggerWrite() = 0;
  virtual void CloseConn() = 0;
};

}  // namespace nimbo
