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

constexpr int kConnectJob = 0;
constexpr int kNotConnected = -1;
constexpr int kNoAddress = -2;
constexpr int kTimedOut = -3;
// An attempt succeeded but gave no stream.
constexpr int kNoStream = 96;
constexpr auto kSecondAttemptDelay = std::chrono::seconds(1);
constexpr auto kLaterAttemptsDelay = std::chrono::seconds(2);
constexpr int kDefaultConnectWaitMs = 4000;
constexpr int64_t kStatisticsRefreshMs = 500;
// How long a close waits for written bytes to be acknowledged, and how often it looks.
constexpr auto kCloseLinger = std::chrono::seconds(3);
constexpr auto kLingerPoll = std::chrono::milliseconds(5);

int64_t SinceUs(int64_t then_us) { return then_us == 0 ? 0 : task::NowUs() - then_us; }

}  // namespace

NimboLiveSyncQuicClientImpl::NimboLiveSyncQuicClientImpl(task::RunnerPtr runner, QuicNimboSessionFactory* factory,
                                                         bool bbr, bool keep_alive, int write_buffer_size,
                                                         int read_buffer_size)
    : runner_(std::move(runner)),
      bbr_(bbr),
      keep_alive_(keep_alive),
      read_buffer_size_(read_buffer_size),
      read_chunk_(static_cast<size_t>(read_buffer_size)) {
  // Made here, once the lifetime that its completion is bound to exists.
  request_ = std::make_unique<QuicStreamRequest>(
      factory, BindWeak(lifetime_.Weak(this), &NimboLiveSyncQuicClientImpl::__OnIOComplete, kConnectJob));
  pending_write_.reserve(static_cast<size_t>(write_buffer_size));
}

NimboLiveSyncQuicClientImpl::~NimboLiveSyncQuicClientImpl() {
  if (stream_) {
    const int64_t id = stream_->id();
    stream_->SetDelegate(nullptr);
    stream_ = nullptr;
    request_->CloseStream(id);
  }
  request_.reset();
  addresses_.clear();
  address_index_.clear();
}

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
    if (!weak) return;
    addresses_ = std::move(addresses);
    __Connect(0);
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

bool NimboLiveSyncQuicClientImpl::__IsConnected() const {
  return stream_ && stream_->session() && stream_->session()->IsConnected();
}

bool NimboLiveSyncQuicClientImpl::__IsSessionActive() const { return request_->session() != nullptr; }

void NimboLiveSyncQuicClientImpl::__Connect(size_t index) {
  if (__IsConnected()) return;
  const size_t count = addresses_.size();
  if (index < 2) {
    if (index >= count) return;
    StartAttempt(index);
    if (__IsConnected()) return;
  } else {
    for (size_t i = index; i < count && !__IsConnected(); ++i) StartAttempt(i);
    return;
  }
  if (index == 0 && count >= 2) {
    runner_->PostDelayed(kSecondAttemptDelay, lifetime_.Guard([this] { __Connect(1); }));
  } else if (index == 1 && count >= 3) {
    runner_->PostDelayed(kLaterAttemptsDelay, lifetime_.Guard([this] { __Connect(2); }));
  }
}

void NimboLiveSyncQuicClientImpl::StartAttempt(size_t index) {
  ConnectProfile& address = addresses_[index];
  address.start_time = task::NowMs();
  const HostPortPair pair{address.ip, address.port};
  const QuicServerId server_id{address.host, address.port};
  MISTRA_LOG(kInfo, "quic request to connect ip: {} port: {}", address.ip, address.port);
  address_index_[pair] = index;
  const int result = request_->Request(server_id, pair, bbr_);
  if (result != -1) __OnIOComplete(kConnectJob, result);
}

void NimboLiveSyncQuicClientImpl::__OnIOComplete(int job_type, int result) {
  if (job_type != kConnectJob || __IsConnected()) return;
  ++attempts_finished_;
  QuicNimboClientStream* stream = result == 0 ? request_->CreateClientStream() : nullptr;
  if (stream) {
    stream_ = stream;
    state_ = kConnected;
    stream->SetDelegate(this);
    connection_id_ = reinterpret_cast<uintptr_t>(stream->session());
    stream_id_ = static_cast<uint32_t>(stream->id());
    const HostPortPair& pair =
        request_->first_completed_pair().empty() ? HostPortPair{} : request_->first_completed_pair();
    auto found = address_index_.find(pair);
    if (found == address_index_.end() && request_->session()) {
      found = address_index_.find(request_->session()->host_port_pair());
    }
    if (found != address_index_.end()) {
      const ConnectProfile& address = addresses_[found->second];
      const std::lock_guard lock(mutex_);
      profile_.start_time = address.start_time;
      profile_.host = address.host;
      profile_.ip = address.ip;
      profile_.port = address.port;
      profile_.end_time = task::NowMs();
      profile_.data_pending_nums = static_cast<int>(found->second) + 1;
      profile_.conn_errcode = 0;
      MISTRA_LOG(kInfo, "quic connect success, ip index: {} connid: {} streamid: {} ipport: {}",
                 profile_.data_pending_nums, connection_id_.load(), stream_id_.load(), found->first.ToString());
    } else {
      const std::lock_guard lock(mutex_);
      profile_.conn_errcode = 0;
      profile_.end_time = task::NowMs();
    }
    addresses_.clear();
    address_index_.clear();
  } else {
    request_->SetSession(nullptr);
    MISTRA_LOG(kInfo, "quic connect once failed, error code: {}", result);
    if (attempts_finished_ < static_cast<int>(addresses_.size())) return;
    {
      const std::lock_guard lock(mutex_);
      if (!addresses_.empty()) {
        profile_.start_time = addresses_.front().start_time;
        profile_.host = addresses_.front().host;
        profile_.ip = addresses_.front().ip;
        profile_.port = addresses_.front().port;
      }
      profile_.end_time = task::NowMs();
      profile_.conn_errcode = result == 0 ? kNoStream : result;
      profile_.data_pending_nums = attempts_finished_;
    }
    MISTRA_LOG(kError, "quic connect failed tried all ips.");
    state_ = kConnectFailed;
  }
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
    if (closed_ || closing_) return kNotConnected;
    if (written_sequence_ >= sequence) return length;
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

void NimboLiveSyncQuicClientImpl::__CloseConn() {
  if (__IsConnected() && stream_->HasUnackedData()) {
    if (linger_deadline_ == task::TimePoint{}) linger_deadline_ = task::Now() + kCloseLinger;
    if (task::Now() < linger_deadline_) {
      runner_->PostDelayed(kLingerPoll, lifetime_.Guard([this] { __CloseConn(); }));
      return;
    }
  }
  if (__IsConnected()) {
    const int64_t id = stream_->id();
    if (!request_->AliveStream(id) || request_->DynamicStreamSizeInSession() != 1 || keep_alive_) {
      MISTRA_LOG(kInfo, "quic close stream cause of not only one stream on Session.");
      request_->CloseStream(id);
    } else {
      MISTRA_LOG(kInfo, "quic close connection on Session.");
      request_->CloseConnection(platform::quic::kConnectionCancelled, "user close.", true);
    }
    return;
  }
  if (__IsSessionActive() && request_->DynamicStreamSizeInSession() == 0 && !keep_alive_) {
    MISTRA_LOG(kInfo, "quic close only session, no available stream here.");
    request_->CloseConnection(platform::quic::kConnectionCancelled, "user close.", true);
  }
  // Nothing of this client's may report the close now: release the caller here.
  __OnClosed(platform::quic::kConnectionCancelled, 1);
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
