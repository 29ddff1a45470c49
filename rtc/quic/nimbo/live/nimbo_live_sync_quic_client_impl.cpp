#include "rtc/quic/nimbo/live/nimbo_live_sync_quic_client_impl.h"

#include "platform/quic/error_codes.h"
#include "rtc/mistra_base/log/log.h"
#include "rtc/quic/nimbo/live/address_list.h"
#include "rtc/quic/nimbo/live/quic_statistics.h"
#include "rtc/quic/nimbo/quic/quic_nimbo_client_session.h"
#include "rtc/quic/nimbo/quic/quic_nimbo_session_factory.h"
#include "rtc/quic/nimbo/quic/quic_stream_request.h"

namespace nimbo {
namespace {

namespace task = platform::task;
using std::chrono::milliseconds;

constexpr int kNotConnected = -1;
constexpr int kNoAddress = -2;
constexpr int kTimedOut = -3;
constexpr int kDefaultConnectWaitMs = 4000;
constexpr int64_t kStatisticsRefreshMs = 500;

int64_t SinceUs(int64_t then_us) { return then_us == 0 ? 0 : task::NowUs() - then_us; }

}  // namespace

NimboLiveSyncQuicClientImpl::NimboLiveSyncQuicClientImpl(task::RunnerPtr runner, QuicNimboSessionFactory* factory,
                                                         bool bbr, bool keep_alive, int write_buffer_size,
                                                         int read_buffer_size)
    : QuicLiveClientCore(std::move(runner), factory, bbr, keep_alive),
      read_buffer_size_(read_buffer_size),
      read_chunk_(static_cast<size_t>(read_buffer_size)) {
  pending_write_.reserve(static_cast<size_t>(write_buffer_size));
}

NimboLiveSyncQuicClientImpl::~NimboLiveSyncQuicClientImpl() = default;

int NimboLiveSyncQuicClientImpl::Connect(const std::string& host, uint16_t port, int timeout_ms) {
  {
    const std::lock_guard lock(mutex_);
    statistics_time_ms_ = 0;
  }
  return ComplexConnect({host + "*" + std::to_string(port)}, timeout_ms);
}

int NimboLiveSyncQuicClientImpl::ComplexConnect(const std::vector<std::string>& ip_port_list, int timeout_ms) {
  if (ip_port_list.empty()) return kNoAddress;
  std::vector<ConnectProfile> addresses = ParseAddressList(ip_port_list, QuicServerHost());
  if (addresses.empty()) return kNoAddress;
  const size_t count = addresses.size();
  state_ = kConnecting;
  runner_->Post([this, addresses = std::move(addresses), weak = lifetime_.Weak(this)]() mutable {
    if (weak) __StartConnect(std::move(addresses));
  });
  int wait_ms = timeout_ms;
  if (timeout_ms == 0) {
    wait_ms = kDefaultConnectWaitMs;
  } else if (count == 2) {
    wait_ms += 1000;
  } else if (count >= 3) {
    wait_ms += 3000;
  }
  const int64_t started = task::NowUs();
  if (connect_event_.WaitFor(milliseconds(wait_ms))) {
    const std::lock_guard lock(mutex_);
    return profile_.conn_errcode;
  }
  MISTRA_LOG(kError, "quic connect blocking timeout: {}|{}", task::NowUs() - started, SinceUs(last_connect_us_));
  return kTimedOut;
}

void NimboLiveSyncQuicClientImpl::UpdateProfile(const std::function<void(ConnectProfile&)>& change) {
  const std::lock_guard lock(mutex_);
  change(profile_);
}

void NimboLiveSyncQuicClientImpl::OnConnectFinished() {
  last_connect_us_ = task::NowUs();
  connect_event_.Signal();
}

int NimboLiveSyncQuicClientImpl::Write(const char* data, int length, int timeout_ms) {
  if (state_ != kConnected) return kNotConnected;
  uint64_t sequence = 0;
  {
    const std::lock_guard lock(mutex_);
    pending_write_.assign(data, data + std::max(length, 0));
    sequence = pending_sequence_ = ++write_sequence_;
  }
  runner_->Post(lifetime_.Guard([this] { __Writing(); }));
  const int64_t started = task::NowUs();
  const task::TimePoint deadline = task::Now() + milliseconds(timeout_ms);
  for (;;) {
    if (!write_event_.WaitUntil(deadline)) break;
    // Bytes that went into packets were written, even when the connection has closed since.
    if (written_sequence_ >= sequence) return length;
    if (closed_ || closing_) return kNotConnected;
  }
  {
    // Bytes that never reached the stream are not sent after the caller has been told they were not.
    const std::lock_guard lock(mutex_);
    if (pending_sequence_ == sequence) {
      pending_write_.clear();
      pending_sequence_ = 0;
    }
  }
  MISTRA_LOG(kError, "quic write data blocking timeout: {}|{}", task::NowUs() - started, SinceUs(last_write_us_));
  return kTimedOut;
}

void NimboLiveSyncQuicClientImpl::__Writing() {
  if (!__IsConnected()) {
    __OnClosed(-1, 1);
    return;
  }
  if (stream_->HasBufferedData()) return;  // The earlier write's completion writes this one.
  platform::Bytes data;
  uint64_t sequence = 0;
  {
    const std::lock_guard lock(mutex_);
    if (pending_write_.empty() || pending_sequence_ == 0) return;
    data.swap(pending_write_);
    sequence = std::exchange(pending_sequence_, 0);
  }
  in_stream_sequence_ = sequence;
  const int result = stream_->WriteStreamData(
      data, false, BindWeak(lifetime_.Weak(this), &NimboLiveSyncQuicClientImpl::__OnWriteCompleted));
  if (result == -1) return;
  FinishWrite(sequence);
}

void NimboLiveSyncQuicClientImpl::__OnWriteCompleted(int result) {
  if (result != 0 || !stream_ || stream_->HasBufferedData()) return;
  FinishWrite(in_stream_sequence_);
  __Writing();
}

void NimboLiveSyncQuicClientImpl::FinishWrite(uint64_t sequence) {
  TakeFigures();
  RefreshStatistics();
  last_write_us_ = task::NowUs();
  written_sequence_ = sequence;
  write_event_.Signal();
}

int NimboLiveSyncQuicClientImpl::Recv(char* buffer, int length, int timeout_ms) {
  const int64_t started = task::NowUs();
  const task::TimePoint deadline = task::Now() + milliseconds(timeout_ms);
  for (;;) {
    const int state = state_;
    if (state != kConnected && state != kClosed) return kNotConnected;
    {
      const std::lock_guard lock(mutex_);
      const size_t taken = receive_buffer_.ReadPtr(buffer, static_cast<size_t>(std::max(length, 0)));
      if (taken > 0) return static_cast<int>(taken);
    }
    if (state == kClosed || closed_ || closing_) return kNotConnected;
    if (!read_event_.WaitUntil(deadline)) {
      MISTRA_LOG(kError, "quic read data blocking timeout: {}|{}", task::NowUs() - started, SinceUs(last_data_us_));
      return kTimedOut;
    }
  }
}

void NimboLiveSyncQuicClientImpl::OnDataAvailable() {
  if (!__IsConnected()) {
    __OnClosed(-1, 1);
    return;
  }
  for (;;) {
    const int result = stream_->Read(read_chunk_.data(), read_buffer_size_);
    if (result > 0) {
      {
        const std::lock_guard lock(mutex_);
        receive_buffer_.Seek(0, NimboAutoBuffer::SeekFromEnd);
        receive_buffer_.Write(read_chunk_.data(), static_cast<size_t>(result));
      }
      last_data_us_ = task::NowUs();
      read_event_.Signal();
    }
    if (result < read_buffer_size_) break;
  }
  TakeFigures();
  RefreshStatistics();
}

void NimboLiveSyncQuicClientImpl::OnClosed(int error, int source) {
  state_ = kClosed;
  {
    const std::lock_guard lock(mutex_);
    profile_.conn_close_reason = error;
    profile_.conn_close_time = task::NowMs();
    request_->UpdateConnectProfile(profile_);
  }
  if (QuicNimboClientSession* session = request_->session()) {
    MISTRA_LOG(kInfo, "quic close details: {}", __ConvertQuicConnStats2OStream(session->connection().Stats()));
  }
  closed_ = true;
  request_->SetSession(nullptr);
  stream_ = nullptr;
  runner_->Post(lifetime_.Guard([this, error, source] { __OnClosed(error, source); }));
}

void NimboLiveSyncQuicClientImpl::__OnClosed(int error, int source) {
  ConnectProfile profile;
  {
    const std::lock_guard lock(mutex_);
    profile = profile_;
  }
  MISTRA_LOG(kError, "quic connect closed reason: {} source: {} connId: {} streamId: {}", error, source,
             connection_id_.load(), stream_id_.load());
  MISTRA_LOG(kInfo, "quic statistic info ping nums: {} total packet nums: {} total lost nums: {} total reset nums: {}",
             profile.total_ping_nums, profile.total_packets_nums, profile.total_lost_packets_nums,
             profile.public_rest_packet_nums);
  connect_event_.Signal();
  write_event_.Signal();
  read_event_.Signal();
  close_event_.Signal();
}

void NimboLiveSyncQuicClientImpl::CloseConn() {
  closing_ = true;
  read_event_.Signal();
  write_event_.Signal();
  runner_->Post(lifetime_.Guard([this] { __CloseConn(); }));
  MISTRA_LOG(kInfo, "closing quic connection.");
  close_event_.Wait();
  MISTRA_LOG(kInfo, "close quic connection completed.");
}

void NimboLiveSyncQuicClientImpl::TakeFigures() {
  QuicNimboClientSession* session = request_->session();
  if (!session) return;
  bandwidth_ = session->debugger().sustained_bandwidth();
  bytes_in_flight_ = static_cast<int64_t>(session->debugger().bytes_in_flight());
}

void NimboLiveSyncQuicClientImpl::RefreshStatistics() {
  QuicNimboClientSession* session = request_->session();
  if (!session) return;
  const int64_t now = task::NowMs();
  const std::lock_guard lock(mutex_);
  if (statistics_time_ms_ != 0 && now - statistics_time_ms_ <= kStatisticsRefreshMs) return;
  statistics_ = __ConvertQuicConnStats2OStream(session->connection().Stats());
  statistics_time_ms_ = now;
}

std::string NimboLiveSyncQuicClientImpl::GetConnectionStats() {
  const std::lock_guard lock(mutex_);
  return statistics_;
}

void NimboLiveSyncQuicClientImpl::GetStatisticInfo(std::map<std::string, std::string>& info) {
  const std::lock_guard lock(mutex_);
  profile_.ReportMap(info);
}

void NimboLiveSyncQuicClientImpl::GetErrorNo(uint64_t& connection_id, uint32_t& stream_id, int& close_reason) {
  connection_id = connection_id_;
  stream_id = stream_id_;
  const std::lock_guard lock(mutex_);
  close_reason = profile_.conn_close_reason;
}

}  // namespace nimbo
