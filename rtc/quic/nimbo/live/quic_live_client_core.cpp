#include "rtc/quic/nimbo/live/quic_live_client_core.h"

#include "platform/quic/error_codes.h"
#include "rtc/mistra_base/log/log.h"
#include "rtc/quic/nimbo/quic/quic_nimbo_client_session.h"
#include "rtc/quic/nimbo/quic/quic_nimbo_session_factory.h"
#include "rtc/quic/nimbo/quic/quic_stream_request.h"

namespace nimbo {
namespace {

namespace task = platform::task;

constexpr int kConnectJob = 0;
// An attempt succeeded but gave no stream.
constexpr int kNoStream = 96;
constexpr auto kSecondAttemptDelay = std::chrono::seconds(1);
constexpr auto kLaterAttemptsDelay = std::chrono::seconds(2);
// How long a close waits for written bytes to be acknowledged, and how often it looks.
constexpr auto kCloseLinger = std::chrono::seconds(3);
constexpr auto kLingerPoll = std::chrono::milliseconds(5);

}  // namespace

QuicLiveClientCore::QuicLiveClientCore(task::RunnerPtr runner, QuicNimboSessionFactory* factory, bool bbr,
                                       bool keep_alive)
    : runner_(std::move(runner)), bbr_(bbr), keep_alive_(keep_alive) {
  request_ = std::make_unique<QuicStreamRequest>(
      factory, BindWeak(lifetime_.Weak(this), &QuicLiveClientCore::__OnIOComplete, kConnectJob));
}

QuicLiveClientCore::~QuicLiveClientCore() {
  if (stream_) {
    const int64_t id = stream_->id();
    stream_->SetDelegate(nullptr);
    stream_ = nullptr;
    request_->CloseStream(id);
  }
  request_.reset();
}

void QuicLiveClientCore::__StartConnect(std::vector<ConnectProfile> addresses) {
  state_ = kConnecting;
  addresses_ = std::move(addresses);
  __Connect(0);
}

bool QuicLiveClientCore::__IsConnected() const {
  return stream_ && stream_->session() && stream_->session()->IsConnected();
}

bool QuicLiveClientCore::__IsSessionActive() const { return request_->session() != nullptr; }

// The first address is tried at once, the second a second later, and all others together two seconds after that.
void QuicLiveClientCore::__Connect(size_t index) {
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

void QuicLiveClientCore::StartAttempt(size_t index) {
  ConnectProfile& address = addresses_[index];
  address.start_time = task::NowMs();
  const HostPortPair pair{address.ip, address.port};
  MISTRA_LOG(kInfo, "quic request to connect ip: {} port: {}", address.ip, address.port);
  address_index_[pair] = index;
  const int result = request_->Request({address.host, address.port}, pair, bbr_);
  if (result != -1) __OnIOComplete(kConnectJob, result);
}

void QuicLiveClientCore::__OnIOComplete(int job_type, int result) {
  if (job_type != kConnectJob || __IsConnected()) return;
  ++attempts_finished_;
  QuicNimboClientStream* stream = result == 0 ? request_->CreateClientStream() : nullptr;
  if (stream) {
    stream_ = stream;
    state_ = kConnected;
    stream->SetDelegate(this);
    connection_id_ = reinterpret_cast<uintptr_t>(stream->session());
    stream_id_ = static_cast<uint32_t>(stream->id());
    const HostPortPair& pair = request_->first_completed_pair().empty() ? stream->session()->host_port_pair()
                                                                        : request_->first_completed_pair();
    const auto found = address_index_.find(pair);
    UpdateProfile([&](ConnectProfile& profile) {
      if (found != address_index_.end()) {
        const ConnectProfile& address = addresses_[found->second];
        profile.start_time = address.start_time;
        profile.host = address.host;
        profile.ip = address.ip;
        profile.port = address.port;
        profile.data_pending_nums = static_cast<int>(found->second) + 1;
        MISTRA_LOG(kInfo, "quic connect success, ip index: {} connid: {} streamid: {} ipport: {}",
                   profile.data_pending_nums, connection_id_.load(), stream_id_.load(), pair.ToString());
      }
      profile.end_time = task::NowMs();
      profile.conn_errcode = 0;
    });
    addresses_.clear();
    address_index_.clear();
  } else {
    request_->SetSession(nullptr);
    MISTRA_LOG(kInfo, "quic connect once failed, error code: {}", result);
    if (attempts_finished_ < static_cast<int>(addresses_.size())) return;
    UpdateProfile([&](ConnectProfile& profile) {
      if (!addresses_.empty()) {
        profile.start_time = addresses_.front().start_time;
        profile.host = addresses_.front().host;
        profile.ip = addresses_.front().ip;
        profile.port = addresses_.front().port;
      }
      profile.end_time = task::NowMs();
      profile.conn_errcode = result == 0 ? kNoStream : result;
      profile.data_pending_nums = attempts_finished_;
    });
    MISTRA_LOG(kError, "quic connect failed tried all ips.");
    state_ = kConnectFailed;
  }
  OnConnectFinished();
}

void QuicLiveClientCore::__CloseConn() {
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
