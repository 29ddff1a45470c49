#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

#include "platform/base/bytes.h"
#include "platform/task/event.h"
#include "platform/task/runner.h"
#include "platform/task/weak.h"
#include "rtc/quic/nimbo/live/nimbo_auto_buffer.h"
#include "rtc/quic/nimbo/live/nimbo_live_sync_net_client.h"
#include "rtc/quic/nimbo/live/quic_live_client_core.h"
#include "rtc/quic/nimbo/quic/connect_profile.h"
#include "rtc/quic/nimbo/quic/quic_nimbo_client_stream.h"
#include "rtc/quic/nimbo/quic/quic_server_id.h"

namespace nimbo {

class QuicNimboSessionFactory;
class QuicStreamRequest;

// The blocking client over one stream of a shared session. The caller's thread waits on events while the network
// thread does the work; made on the caller's thread, destroyed on the network thread.
//
// The caller's bytes are copied before a write is posted, and a write reports success only once those very bytes
// have gone into packets, so a write that timed out can neither be read later nor make the next one look done.
// Bytes received before the connection closed are still returned before the close is, and a close waits a little
// for the peer to acknowledge what was written, as a TCP close lets the kernel deliver it.
class NimboLiveSyncQuicClientImpl final : public NimboLiveSyncNetClient, public QuicLiveClientCore {
 public:
  NimboLiveSyncQuicClientImpl(platform::task::RunnerPtr runner, QuicNimboSessionFactory* factory, bool bbr,
                              bool keep_alive, int write_buffer_size, int read_buffer_size);
  ~NimboLiveSyncQuicClientImpl() override;

  int Connect(const std::string& host, uint16_t port, int timeout_ms) override;
  int ComplexConnect(const std::vector<std::string>& ip_port_list, int timeout_ms) override;
  int Write(const char* data, int length, int timeout_ms) override;
  int Recv(char* buffer, int length, int timeout_ms) override;
  int64_t EstimateBandWidth() override { return bandwidth_; }
  int64_t BytesInFlight() override { return bytes_in_flight_; }
  std::string GetConnectionStats() override;
  void CloseConn() override;
  void GetStatisticInfo(std::map<std::string, std::string>& info) override;
  void GetErrorNo(uint64_t& connection_id, uint32_t& stream_id, int& close_reason) override;

  // QuicNimboClientStream::Delegate, network thread.
  void OnDataAvailable() override;
  void OnClosed(int error, int source) override;

  // Network thread.
  void UpdateProfile(const std::function<void(ConnectProfile&)>& change) override;
  void OnConnectFinished() override;
  void __OnClosed(int error, int source) override;

 private:
  void __Writing();
  void __OnWriteCompleted(int result);
  void FinishWrite(uint64_t sequence);
  void TakeFigures();
  void RefreshStatistics();

  const int read_buffer_size_;
  // Guards the profile, the receive buffer, the pending write and the statistics text.
  mutable std::mutex mutex_;
  ConnectProfile profile_;
  platform::task::Event connect_event_{platform::task::Event::Mode::kAutoReset};
  platform::task::Event write_event_{platform::task::Event::Mode::kAutoReset};
  platform::task::Event read_event_{platform::task::Event::Mode::kAutoReset};
  platform::task::Event close_event_{platform::task::Event::Mode::kAutoReset};
  std::atomic<int64_t> last_connect_us_ = 0;
  std::atomic<int64_t> last_write_us_ = 0;
  std::atomic<int64_t> last_data_us_ = 0;
  std::atomic<bool> closed_ = false;
  std::atomic<bool> closing_ = false;            // CloseConn has begun: blocked calls return.
  platform::task::TimePoint linger_deadline_{};  // Network thread.
  NimboAutoBuffer receive_buffer_{128};
  platform::Bytes pending_write_;
  uint64_t pending_sequence_ = 0;
  uint64_t write_sequence_ = 0;      // Caller's thread.
  uint64_t in_stream_sequence_ = 0;  // Network thread.
  std::atomic<uint64_t> written_sequence_ = 0;
  platform::Bytes read_chunk_;
  std::atomic<int64_t> bandwidth_ = 0;
  std::atomic<int64_t> bytes_in_flight_ = 0;
  std::string statistics_;
  int64_t statistics_time_ms_ = 0;
};

}  // namespace nimbo
