/*
 * Runs a QUIC stream on the network thread for callers on other threads. Public calls post tasks
 * tied to this object's lifetime, so one that is still queued when the object is gone does
 * nothing. A write asks the callback for bytes and hands them to the stream; arriving data is read
 * in chunks and passed on. __OnClosed reports the end and then leaves no callback to call.
 */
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

constexpr int kNoAddress = -2;

}  // namespace

NimboLiveAsyncQuicClientImpl::NimboLiveAsyncQuicClientImpl(task::RunnerPtr runner, QuicNimboSessionFactory* factory,
                                                           AsyncNetClientCallBack* callback, int read_buffer_size,
                                                           bool bbr, bool keep_alive)
    : QuicLiveClientCore(std::move(runner), factory, bbr, keep_alive),
      callback_(callback),
      read_buffer_size_(read_buffer_size),
      read_chunk_(static_cast<size_t>(read_buffer_size)) {}

// Nothing is reported from here on.
NimboLiveAsyncQuicClientImpl::~NimboLiveAsyncQuicClientImpl() { callback_ = nullptr; }

void NimboLiveAsyncQuicClientImpl::Connect(const std::string& host, uint16_t port) {
  // A single address takes the list's path, in the "IP*port" form that ParseAddressList splits.
  ComplexConnect({host + "*" + std::to_string(port)});
}

void NimboLiveAsyncQuicClientImpl::ComplexConnect(const std::vector<std::string>& ip_port_list) {
  std::vector<ConnectProfile> addresses;
  if (ip_port_list.empty()) {
    MISTRA_LOG(kError, "quic connect ipport list == null");
  } else {
    addresses = ParseAddressList(ip_port_list, QuicServerHost());
  }
  // Posted even without addresses, so that OnNetError arrives on the network thread like the other
  // callbacks.
  runner_->Post([this, addresses = std::move(addresses), weak = lifetime_.Weak(this)]() mutable {
    if (!weak) return;
    if (addresses.empty()) {
      if (callback_) callback_->OnNetError(kNoAddress, 0, 0);
      return;
    }
    __StartConnect(std::move(addresses));
  });
}

void NimboLiveAsyncQuicClientImpl::TriggerWrite() {
  runner_->Post(lifetime_.Guard([this] { __Writing(); }));
}

void NimboLiveAsyncQuicClientImpl::__Writing() {
  if (!__IsConnected()) {
    // Writing without a connection counts as a close with reason -1 and source 1. It uses up the
    // callback, so the user must not trigger a write before the connection stands.
    __OnClosed(-1, 1);
    return;
  }
  // No new bytes are asked for while the stream still holds earlier ones.
  if (stream_->HasBufferedData() || !callback_) return;
  const char* data = nullptr;
  int length = 0;
  callback_->GetSendData(&data, &length);
  // The user has nothing to send; a later TriggerWrite asks again.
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
  // A full chunk may mean that more is waiting; a short one, 0 or an error ends the loop.
  for (;;) {
    const int result = stream_->Read(read_chunk_.data(), read_buffer_size_);
    if (result > 0 && callback_) callback_->OnRecvData(reinterpret_cast<const char*>(read_chunk_.data()), result);
    if (result < read_buffer_size_) break;
  }
}

// Records the reason and time in the profile before the request drops the session. The report to
// the user is posted, so user code does not run inside the code that announces the close.
void NimboLiveAsyncQuicClientImpl::OnClosed(int error, int source) {
  state_ = kClosed;
  profile_.conn_close_reason = error;
  profile_.conn_close_time = task::NowMs();
  request_->UpdateConnectProfile(profile_);
  request_->SetSession(nullptr);
  stream_ = nullptr;
  runner_->Post(lifetime_.Guard([this, error, source] { __OnClosed(error, source); }));
}

// May run again, for example when a write is tried after the close. The exchange empties callback_
// before the user is called, so a repeat only logs.
void NimboLiveAsyncQuicClientImpl::__OnClosed(int error, int source) {
  MISTRA_LOG(kError, "quic connection closed reason: {} source: {} connId: {} streamId: {}", error, source,
             connection_id_.load(), stream_id_.load());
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

// Only queues the close, so callbacks may still arrive after this returns.
void NimboLiveAsyncQuicClientImpl::CloseConn() {
  runner_->Post(lifetime_.Guard([this] { __CloseConn(); }));
}

}  // namespace nimbo
