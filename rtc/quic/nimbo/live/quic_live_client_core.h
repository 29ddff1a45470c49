#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/task/runner.h"
#include "platform/task/weak.h"
#include "rtc/quic/nimbo/quic/connect_profile.h"
#include "rtc/quic/nimbo/quic/quic_nimbo_client_stream.h"
#include "rtc/quic/nimbo/quic/quic_server_id.h"

namespace nimbo {

class QuicNimboSessionFactory;
class QuicStreamRequest;

// What the blocking and the callback-driven clients share on the network thread: the staggered connect to the first
// of their addresses that answers, their one stream, and its close.
class QuicLiveClientCore : public QuicNimboClientStream::Delegate {
 public:
  enum State { kCreated = 0, kConnecting = 1, kConnected = 2, kConnectFailed = 3, kClosed = 4 };

  int state() const { return state_; }

 protected:
  QuicLiveClientCore(platform::task::RunnerPtr runner, QuicNimboSessionFactory* factory, bool bbr, bool keep_alive);
  // Network thread. Closes the stream and cancels what the request waits for.
  ~QuicLiveClientCore() override;

  // Network thread from here on.
  void __StartConnect(std::vector<ConnectProfile> addresses);
  bool __IsConnected() const;
  bool __IsSessionActive() const;
  // Closes the stream, or the connection when nobody else shares it, once what was written has been acknowledged or
  // the linger has passed.
  void __CloseConn();

  // Changes the profile under whatever guards it.
  virtual void UpdateProfile(const std::function<void(ConnectProfile&)>& change) = 0;
  // The connect has succeeded or every attempt has failed.
  virtual void OnConnectFinished() {}
  virtual void __OnClosed(int error, int source) = 0;

  const platform::task::RunnerPtr runner_;
  std::atomic<int> state_ = kCreated;
  QuicNimboClientStream* stream_ = nullptr;
  std::atomic<uint64_t> connection_id_ = 0;
  std::atomic<uint32_t> stream_id_ = 0;
  std::unique_ptr<QuicStreamRequest> request_;

 private:
  void __Connect(size_t index);
  void StartAttempt(size_t index);
  void __OnIOComplete(int job_type, int result);

  const bool bbr_;
  const bool keep_alive_;
  int attempts_finished_ = 0;
  std::vector<ConnectProfile> addresses_;
  std::map<HostPortPair, size_t> address_index_;
  platform::task::TimePoint linger_deadline_{};

 protected:
  // Last, so that it ends first.
  platform::task::Lifetime lifetime_;
};

}  // namespace nimbo
