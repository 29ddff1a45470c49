#pragma once

#include <map>
#include <memory>

#include "platform/base/bytes.h"
#include "platform/task/runner.h"
#include "platform/task/weak.h"
#include "rtc/quic/nimbo/live/nimbo_live_async_net_client.h"
#include "rtc/quic/nimbo/quic/connect_profile.h"
#include "rtc/quic/nimbo/quic/quic_nimbo_client_stream.h"
#include "rtc/quic/nimbo/quic/quic_server_id.h"

namespace nimbo {

class QuicNimboSessionFactory;
class QuicStreamRequest;

// The callback-driven twin of the blocking client. Made on the caller's thread; everything else, its destruction
// included, happens on the network thread, so it needs no lock.
class NimboLiveAsyncQuicClientImpl final : public NimboLiveAsyncNetClient, public QuicNimboClientStream::Delegate {
 public:
  enum State { kCreated = 0, kConnecting = 1, kConnected = 2, kConnectFailed = 3, kClosed = 4 };

  NimboLiveAsyncQuicClientImpl(platform::task::RunnerPtr runner, QuicNimboSessionFactory* factory,
                               AsyncNetClientCallBack* callback, int read_buffer_size, bool bbr, bool keep_alive);
  ~NimboLiveAsyncQuicClientImpl() override;

  void Connect(const std::string& host, uint16_t port) override;
  void ComplexConnect(const std::vector<std::string>& ip_port_list) override;
  void TriggerWrite() override;
  void CloseConn() override;

  void OnDataAvailable() override;
  void OnClosed(int error, int source) override;

 private:
  void __Connect(size_t index);
  void StartAttempt(size_t index);
  void __OnIOComplete(int job_type, int result);
  void __Writing();
  void __OnWriteCompleted(int result);
  void __CloseConn();
  void __OnClosed(int error, int source);
  bool __IsConnected() const;
  bool __IsSessionActive() const;

  const platform::task::RunnerPtr runner_;
  AsyncNetClientCallBack* callback_;
  const int read_buffer_size_;
  const bool bbr_;
  const bool keep_alive_;
  int state_ = kCreated;
  int attempts_finished_ = 0;
  ConnectProfile profile_;
  std::vector<ConnectProfile> addresses_;
  std::map<HostPortPair, size_t> address_index_;
  QuicNimboClientStream* stream_ = nullptr;
  uint64_t connection_id_ = 0;
  uint32_t stream_id_ = 0;
  platform::Bytes read_chunk_;
  platform::task::TimePoint linger_deadline_{};
  std::unique_ptr<QuicStreamRequest> request_;
  platform::task::Lifetime lifetime_;
};

}  // namespace nimbo
