/*
 * Carries a blocking socket's calls to a synchronous QUIC client, which is created from a context
 * that belongs to the socket alone. Connect raises an atomic flag on success, Read and Write
 * refuse to start while it is down, and Close lowers it. The time limits come from the base class,
 * and a failed connect, read or write logs the ids and close reason that the client reports.
 */
#include "rtc/sdk/live/common/net/socket/quic_sync_socket.h"

#include <atomic>

#include "rtc/mistra_base/log/log.h"
#include "rtc/quic/nimbo/live/nimbo_live_net_client_context.h"

namespace mistra {

class QuicSyncSocketImpl {
 public:
  QuicSyncSocketImpl() : context_(MakeParams()) {
    context_.Initialize();
    client_ = context_.CreateSyncNetClient(true);
  }
  ~QuicSyncSocketImpl() {
    // The client is handed back to the context that made it, while context_ still exists: members
    // are destroyed after this body has run.
    if (client_) context_.ReleaseSyncNetClient(client_);
  }

  static nimbo::NimboLiveNetClientContext::Params MakeParams() {
    nimbo::NimboLiveNetClientContext::Params params;
    params.connection_options.push_back(nimbo::kTLPR);
    return params;
  }

  void PrintQuicError() {
    uint64_t connection_id = 0;
    uint32_t stream_id = 0;
    int close_reason = 0;
    client_->GetErrorNo(connection_id, stream_id, close_reason);
    MISTRA_LOG(kError, "quic error, connection_id = {}, stream_id = {}, close_reason = {}", connection_id, stream_id,
               close_reason);
  }

  nimbo::NimboLiveNetClientContext context_;
  nimbo::NimboLiveSyncNetClient* client_ = nullptr;
  // Atomic because Close may come from another thread while a Read or Write is under way.
  std::atomic<bool> connected_ = false;
};

QuicSyncSocket::QuicSyncSocket() : impl_(std::make_unique<QuicSyncSocketImpl>()) {}

QuicSyncSocket::~QuicSyncSocket() = default;

bool QuicSyncSocket::Connect(const char* host, uint16_t port) {
  if (!impl_->client_) return false;
  // Zero is the sole success value; any other result leaves the flag down, so later reads and
  // writes are refused.
  const int result = impl_->client_->Connect(host, port, connect_timeout_ms_);
  if (result == 0) {
    MISTRA_LOG(kInfo, "quic connect success. host: {} port: {}", host, port);
    impl_->connected_ = true;
    return true;
  }
  MISTRA_LOG(kError, "quic connect failed. host: {} port: {} result: {}", host, port, result);
  impl_->PrintQuicError();
  return false;
}

bool QuicSyncSocket::IsConnected() const { return impl_->connected_; }

void QuicSyncSocket::Close() {
  // The exchange lets one caller through: a second Close, or one before a successful Connect,
  // returns here. The client itself is kept, so its error details can still be fetched afterwards.
  if (!impl_->connected_.exchange(false)) return;
  if (impl_->client_) impl_->client_->CloseConn();
}

int QuicSyncSocket::Read(void* buffer, int size) {
  if (!impl_->connected_) {
    MISTRA_LOG(kError, "quic is not connected");
    return kError;
  }
  if (!impl_->client_) {
    MISTRA_LOG(kError, "quic net client is nullptr");
    return kError;
  }
  // The flag was tested on entry only, so a Close during this wait shows up as the client's
  // negative result.
  const int result = impl_->client_->Recv(static_cast<char*>(buffer), size, receive_timeout_ms_);
  if (result < 0) {
    MISTRA_LOG(kError, "quic read failed , result is {} length {}", result, size);
    impl_->PrintQuicError();
  }
  return result;
}

int QuicSyncSocket::Write(const void* data, int size) {
  if (!impl_->connected_) {
    MISTRA_LOG(kError, "quic is not connected");
    return kError;
  }
  if (!impl_->client_) {
    MISTRA_LOG(kError, "quic net client is nullptr");
    return kError;
  }
  const int result = impl_->client_->Write(static_cast<const char*>(data), size, send_timeout_ms_);
  if (result < 0) {
    MISTRA_LOG(kError, "quic write failed , result is {} length {}", result, size);
    impl_->PrintQuicError();
  }
  return result;
}

void QuicSyncSocket::GetNetSpeedAndBytesInflight(int* speed, int* bytes_in_flight) {
  // Without a client both outputs keep whatever the caller put in them.
  if (!impl_->client_) return;
  *speed = static_cast<int>(impl_->client_->EstimateBandWidth());
  *bytes_in_flight = static_cast<int>(impl_->client_->BytesInFlight());
}

void QuicSyncSocket::SetNoDelay(bool) { MISTRA_LOG(kWarning, "quic socket not impl SetNoDelay"); }

void QuicSyncSocket::GetLastErrorInfo(uint64_t* connection_id, uint32_t* stream_id, int* close_reason) {
  if (impl_->client_) impl_->client_->GetErrorNo(*connection_id, *stream_id, *close_reason);
}

}  // namespace mistra
