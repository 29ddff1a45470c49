#pragma once

#include <map>
#include <memory>

#include "platform/base/bytes.h"
#include "platform/task/runner.h"
#include "platform/task/weak.h"
#include "rtc/quic/nimbo/live/nimbo_live_async_net_client.h"
#include "rtc/quic/nimbo/live/quic_live_client_core.h"
#include "rtc/quic/nimbo/quic/connect_profile.h"
#include "rtc/quic/nimbo/quic/quic_nimbo_client_stream.h"
#include "rtc/quic/nimbo/quic/quic_server_id.h"

namespace nimbo {

class QuicNimboSessionFactory;
class QuicStreamRequest;

// The callback-driven twin of the blocking client. Made on the caller's thread; everything else, its destruction
// included, happens on the network thread, so it needs no lock.
class NimboLiveAsyncQuicClientImpl final : public NimboLiveAsyncNetClient, public QuicLiveClientCore {
 public:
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
  void UpdateProfile(const std::function<void(ConnectProfile&)>& change) override { change(profile_); }
  void __OnClosed(int error, int source) override;
  void __Writing();
  void __OnWriteCompleted(int result);

  AsyncNetClientCallBack* callback_;
  const int read_buffer_size_;
  ConnectProfile profile_;
  platform::Bytes read_chunk_;
};

}  // namespace nimbo
