#include "rtc/quic/nimbo/live/nimbo_live_async_quic_client_impl.h"

#include "platform/quic/error_codes.h"
#include "rtc/mistra_base/log/log.h"
#include "rtc/quic/nimbo/live/address_list.h"
#include "rtc/quic/nimbo/quic/quic_nimbo_client_session.h"
#include "rtc/quic/nimbo/quic/quic_nimbo_session_factory.h"
#include "rtc/quic/nimbo/quic/quic_stream_request.h"

namespace nimbo {
namespace {

namespace task = platform::task;

constexpr int kConnectJob = 0;
constexpr int kNoAddress = -2;
constexpr int kNoStream = 96;
constexpr auto kSecondAttemptDelay = std::chrono::seconds(1);
constexpr auto kLaterAttemptsDelay = std::chrono::seconds(2);
// How long a close waits for written bytes to be acknowledged, and how often it looks.
constexpr auto kCloseLinger = std::chrono::seconds(3);
constexpr auto kLingerPoll = std::chrono::milliseconds(5);

}  // namespace

NimboLiveAsyncQuicClientImpl::NimboLiveAsyncQuicClientImpl(task::RunnerPtr runner, QuicNimboSessionFactory* factory,
                                                           AsyncNetClientCallBack* callback, int read_buffer_size,
                                                           bool bbr, bool keep_alive)
    : runner_(std::move(runner)),
      callback_(callback),
      read_buffer_size_(read_buffer_size),
      bbr_(bbr),
      keep_alive_(keep_alive),
      read_chunk_(static_cast<size_t>(read_buffer_size)) {
  request_ = std::make_unique<QuicStreamRequest>(
      factory, BindWeak(lifetime_.Weak(this), &NimboLiveAsyncQuicClientImpl::__OnIOComplete, kConnectJob));
}

NimboLiveAsyncQuicClientImpl::~NimboLiveAsyncQuicClientImpl() {
  callback_ = nullptr;
  if (stream_) {
    const int64_t id = stream_->id();
    stream_->SetDelegate(nullptr);
    stream_ = nullptr;
    request_->CloseStream(id);
  }
  request_.reset();
  addresses_.clear();
}

void NimboLiveAsyncQuicClientImpl::Connect(const std::string& host, uint16_t port) {
  ComplexConnect({host + "*" + std::to_string(port)});
}

void NimboLiveAsyncQuicClientImpl::ComplexConnect(const std::vector<std::string>& ip_port_list) {
  std::vector<ConnectProfile> addresses;
  if (ip_port_list.empty()) {
    MISTRA_LOG(kError, "quic connect ipport list == null");
  } else {
    addresses = ParseAddressList(ip_port_list, QuicServerHost());
  }
  runner_->Post([this, addresses = std::move(addresses), weak = lifetime_.Weak(this)]() mutable {
    if (!weak) return;
    if (addresses.empty()) {
      if (callback_) callback_->OnNetError(kNoAddress, 0, 0);
      return;
    }
    state_ = kConnecting;
    addresses_ = std::move(addresses);
    __Connect(0);
  });
}

bool NimboLiveAsyncQuicClientImpl::__IsConnected() const {
  return stream_ && stream_->session() && stream_->session()->IsConnected();
}

bool NimboLiveAsyncQuicClientImpl::__IsSessionActive() const { return request_->session() != nullptr; }

void NimboLiveAsyncQuicClientImpl::__Connect(size_t index) {
  if (__IsConnected()) return;
  const size_t count = addresses_.size();
  if (index >= 2) {
    for (size_t i = index; i < count && !__IsConnected(); ++i) StartAttempt(i);
    return;
  }
  if (index >= count) return;
  StartAttempt(index);
  if (__IsConnected()) return;
  if (index == 0 && count >= 2) {
    runner_->PostDelayed(kSecondAttemptDelay, lifetime_.Guard([this] { __Connect(1); }));
  } else if (index == 1 && count >= 3) {
    runner_->PostDelayed(kLaterAttemptsDelay, lifetime_.Guard([this] { __Connect(2); }));
  }
}

void NimboLiveAsyncQuicClientImpl::StartAttempt(size_t index) {
  ConnectProfile& address = addresses_[index];
  address.start_time = task::NowMs();
  const HostPortPair pair{address.ip, address.port};
  MISTRA_LOG(kInfo, "quic request to connect ip: {} port: {}", address.ip, address.port);
  address_index_[pair] = index;
  const int result = request_->Request({address.host, address.port}, pair, bbr_);
  if (result != -1) __OnIOComplete(kConnectJob, result);
}

void NimboLiveAsyncQuicClientImpl::__OnIOComplete(int job_type, int result) {
  if (job_type != kConnectJob || __IsConnected()) return;
  ++attempts_finished_;
  QuicNimboClientStream* stream = result == 0 ? request_->CreateClientStream() : nullptr;
  if (stream) {
    stream_ = stream;
    state_ = kConnected;
    stream->SetDelegate(this);
    connection_id_ = reinterpret_cast<uintptr_t>(stream->session());
    stream_id_ = static_cast<uint32_t>(stream->id());
    const auto found =
        address_index_.find(request_->first_completed_pair().empty() ? stream->session()->host_port_pair()
                                                                     : request_->first_completed_pair());
    if (found != address_index_.end()) {
      const ConnectProfile& address = addresses_[found->second];
      profile_.start_time = address.start_time;
      profile_.host = address.host;
      profile_.ip = address.ip;
      profile_.port = address.port;
      profile_.data_pending_nums = static_cast<int>(found->second) + 1;
      MISTRA_LOG(kInfo, "quic connect success, ip index: {} connid: {} streamid: {} ipport: {}",
                 profile_.data_pending_nums, connection_id_, stream_id_, found->first.ToString());
    }
    profile_.end_time = task::NowMs();
    profile_.conn_errcode = 0;
    addresses_.clear();
    address_index_.clear();
    return;
  }
  request_->SetSession(nullptr);
  MISTRA_LOG(kInfo, "quic connect once failed, error code: {}", result);
  if (attempts_finished_ < static_cast<int>(addresses_.size())) return;
  if (!addresses_.empty()) {
    profile_.start_time = addresses_.front().start_time;
    profile_.host = addresses_.front().host;
    profile_.ip = addresses_.front().ip;
    profile_.port = addresses_.front().port;
  }
  profile_.end_time = task::NowMs();
  profile_.conn_errcode = result == 0 ? kNoStream : result;
  profile_.data_pending_nums = attempts_finished_;
  MISTRA_LOG(kError, "quic connect failed tried all ips.");
  state_ = kConnectFailed;
}

void NimboLiveAsyncQuicClientImpl::TriggerWrite() {
  runner_->Post(lifetime_.Guard([this] { __Writing(); }));
}

void NimboLiveAsyncQuicClientImpl::__Writing() {
  if (!__IsConnected()) {
    __OnClosed(-1, 1);
    return;
  }
  if (stream_->HasBufferedData() || !callback_) return;
  const char* data = nullptr;
  int length = 0;
  callback_->GetSendData(&data, &length);
  if (!data || length <= 0) return;
  const int result = stream_->WriteStreamData(
      platform::ByteView(reinterpret_cast<const uint8_t*>(data), static_cast<size_t>(length)), false,
      BindWeak(lifetime_.Weak(this), &NimboLiveAsyncQuicClientImpl::__OnWriteCompleted));
  if (result == 0 && callback_) callback_->OnSendCompleted(0);
}

void NimboLiveAsyncQuicClientImpl::__OnWriteCompleted(int result) {
  if (result == 0 && callback_) callback_->OnSendCompleted(0);
}

void NimboLiveAsyncQuicClientImpl::OnDataAvailable() {
  if (!__IsConnected()) {
    __OnClosed(-1, 1);
    return;
  }
  for (;;) {
    const int result = stream_->Read(read_chunk_.data(), read_buffer_size_);
    if (result > 0 && callback_) callback_->OnRecvData(reinterpret_cast<const char*>(read_chunk_.data()), result);
    if (result < read_buffer_size_) break;
  }
}

void NimboLiveAsyncQuicClientImpl::OnClosed(int error, int source) {
  state_ = kClosed;
  profile_.conn_close_reason = error;
  profile_.conn_close_time = task::NowMs();
  request_->UpdateConnectProfile(profile_);
  request_->SetSession(nullptr);
  stream_ = nullptr;
  runner_->Post(lifetime_.Guard([this, error, source] { __OnClosed(error, source); }));
}

void NimboLiveAsyncQuicClientImpl::__OnClosed(int error, int source) {
  MISTRA_LOG(kError, "quic connection closed reason: {} source: {} connId: {} streamId: {}", error, source,
             connection_id_, stream_id_);
  MISTRA_LOG(kInfo, "quic statistic info ping nums: {} total packet nums: {} total lost nums: {} total reset nums: {}",
             profile_.total_ping_nums, profile_.total_packets_nums, profile_.total_lost_packets_nums,
             profile_.public_rest_packet_nums);
  // The close is reported once.
  if (AsyncNetClientCallBack* callback = std::exchange(callback_, nullptr)) {
    std::map<std::string, std::string> report;
    profile_.ReportMap(report);
    callback->OnStatisticReport(report);
    callback->OnNetClosed(error, source, connection_id_, stream_id_);
  }
}

void NimboLiveAsyncQuicClientImpl::CloseConn() {
  runner_->Post(lifetime_.Guard([this] { __CloseConn(); }));
}

void NimboLiveAsyncQuicClientImpl::__CloseConn() {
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
  // No stream of this client hears of a close now: report it here.
  __OnClosed(platform::quic::kConnectionCancelled, 1);
}

}  // namespace nimbo
