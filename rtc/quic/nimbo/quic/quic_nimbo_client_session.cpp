#include "rtc/quic/nimbo/quic/quic_nimbo_client_session.h"

#include "platform/net/error.h"
#include "platform/quic/error_codes.h"
#include "rtc/mistra_base/log/log.h"
#include "rtc/quic/nimbo/quic/quic_nimbo_session_factory.h"

namespace nimbo {

namespace quic = platform::quic;

// IPv6 headers are 20 bytes longer than IPv4's.
constexpr int kIpv6HeaderExtra = 20;

class QuicNimboClientSession::AlarmDelegate final : public QuicNimboAlarm::Delegate {
 public:
  explicit AlarmDelegate(QuicNimboClientSession& session) : session_(session) {}
  void OnAlarm() override {
    session_.connection_->OnTimer();
    session_.UpdateFigures();
    session_.ArmAlarm();
  }

 private:
  QuicNimboClientSession& session_;
};

QuicNimboClientSession::QuicNimboClientSession(Params params)
    : runner_(std::move(params.runner)),
      server_id_(std::move(params.server_id)),
      host_port_pair_(std::move(params.host_port_pair)),
      peer_(params.peer),
      server_info_(std::move(params.server_info)),
      factory_(params.factory),
      config_(std::move(params.config)),
      migrate_sessions_(params.migrate_sessions) {
  sockets_.push_back(std::move(params.socket));
  packet_readers_.push_back(std::make_unique<QuicNimboPacketReader>(
      sockets_.back().get(), this, params.yield_after_packets, params.yield_after_duration));
  writer_ = std::make_unique<QuicNimboPacketWriter>(sockets_.back().get());
  auto context = std::make_unique<ProofVerifyContextNimbo>();
  context->cert_verify_flags = params.cert_verify_flags;
  crypto_stream_ =
      params.crypto_stream_factory->CreateQuicCryptoClientStream(server_id_, std::move(context), params.crypto_config);

  quic::ClientConfig config;
  crypto_stream_->Configure(config);
  config.bbr = ContainsQuicTag(config_.client_connection_options, kTBBR);
  config.idle_timeout = std::chrono::seconds(config_.idle_network_timeout_seconds);
  config.handshake_timeout = std::chrono::seconds(config_.max_time_before_crypto_handshake_seconds);
  config.connection_window = config_.initial_session_flow_control_window;
  config.stream_window = config_.initial_stream_flow_control_window;
  int max_packet = params.max_packet_length;
  platform::net::EndPoint local;
  if (GetDefaultSocket()->GetLocalAddress(&local) == platform::net::kOk && local.address.is_v6()) {
    max_packet -= kIpv6HeaderExtra;
  }
  config.max_packet_size = static_cast<size_t>(max_packet);
  connection_ = std::make_unique<quic::ClientConnection>(std::move(config), *this);
  alarm_ = QuicNimboAlarmFactory(runner_).CreateAlarm(std::make_unique<AlarmDelegate>(*this));
}

QuicNimboClientSession::~QuicNimboClientSession() {
  destroying_ = true;
  if (connection_->is_connected() && started_) {
    connection_->Close(quic::kInternalError, "session torn down", false);
  }
  streams_.clear();
}

void QuicNimboClientSession::Initialize() { writer_->set_delegate(this); }

void QuicNimboClientSession::StartReading() {
  for (const auto& reader : packet_readers_) reader->StartReading();
}

int QuicNimboClientSession::CryptoConnect(bool require_confirmation, CompletionCallback done) {
  require_confirmation_ = require_confirmation;
  platform::net::EndPoint local;
  GetDefaultSocket()->GetLocalAddress(&local);
  crypto_stream_->OnHelloSent();
  started_ = true;
  const platform::Status started = connection_->Start(local, peer_, *writer_);
  if (!started.ok()) {
    MISTRA_LOG(kError, "quic handshake not started: {}", started.error());
    connection_->Close(quic::kInternalError, started.error(), false);
    return -356;
  }
  ArmAlarm();
  if (connection_->handshake_confirmed() || (!require_confirmation && connection_->handshake_completed())) return 0;
  callback_ = std::move(done);
  return -1;
}

void QuicNimboClientSession::OnHandshakeEvent(HandshakeEvent event) {
  OnCryptoHandshakeEvent(event == HandshakeEvent::kConfirmed ? kHandshakeConfirmed : kEncryptionFirstEstablished);
}

void QuicNimboClientSession::OnCryptoHandshakeEvent(CryptoHandshakeEvent event) {
  if (event == kEncryptionFirstEstablished) {
    debugger_.OnSuccessfulVersionNegotiation(static_cast<int>(connection_->Stats().version));
    debugger_.OnSetFromConfig(config_);
  }
  if (callback_ && (!require_confirmation_ || event == kHandshakeConfirmed || event == kEncryptionReestablished)) {
    std::exchange(callback_, nullptr)(0);
  }
}

bool QuicNimboClientSession::__ShouldCreateOutgoingDynamicStream() const {
  return connection_->is_connected() && connection_->handshake_completed();
}

QuicNimboClientStream* QuicNimboClientSession::CreateOutgoingDynamicStream(int priority) {
  if (!__ShouldCreateOutgoingDynamicStream()) return nullptr;
  // The peer's stream limit is the library's to keep: it gives no id beyond it.
  const int64_t id = connection_->OpenStream();
  return id < 0 ? nullptr : __CreateDataStream(id, priority);
}

QuicNimboClientStream* QuicNimboClientSession::__CreateDataStream(int64_t stream_id, int priority) {
  auto& stream = streams_[stream_id];
  stream = std::make_unique<QuicNimboClientStream>(stream_id, this);
  MISTRA_LOG(kInfo, "Created data stream, id: {} priority: {}", stream_id, std::clamp(priority, 0, 7));
  return stream.get();
}

QuicNimboClientStream* QuicNimboClientSession::GetOrCreateStream(int64_t stream_id) {
  const auto found = streams_.find(stream_id);
  return found == streams_.end() ? nullptr : found->second.get();
}

void QuicNimboClientSession::OnStreamReadable(int64_t stream_id) {
  if (QuicNimboClientStream* stream = GetOrCreateStream(stream_id)) stream->OnDataAvailable();
}

void QuicNimboClientSession::OnStreamSent(int64_t stream_id) {
  if (QuicNimboClientStream* stream = GetOrCreateStream(stream_id)) stream->OnCanWrite();
}

void QuicNimboClientSession::OnStreamClosed(int64_t stream_id) {
  const auto found = streams_.find(stream_id);
  if (found == streams_.end()) return;
  const std::unique_ptr<QuicNimboClientStream> stream = std::move(found->second);
  streams_.erase(found);
  stream->OnClose();
}

void QuicNimboClientSession::CloseStream(int64_t stream_id) {
  const auto found = streams_.find(stream_id);
  if (found == streams_.end()) return;
  const std::unique_ptr<QuicNimboClientStream> stream = std::move(found->second);
  streams_.erase(found);
  // The connection finishes the reset with the peer on its own; for the client the stream is closed now.
  connection_->CloseStream(stream_id);
  stream->OnClose();
}

void QuicNimboClientSession::CloseAllStreams(int) {
  while (!streams_.empty()) CloseStream(streams_.begin()->first);
}

void QuicNimboClientSession::CloseConnection(int quic_error, const std::string& details, bool send_close) {
  connection_->Close(quic_error, details, send_close);
}

void QuicNimboClientSession::OnConnectionClosed(int code, const std::string& details, bool by_peer) {
  error_ = code;
  MISTRA_LOG(kInfo, "quic connection to {} closed: {} {} by {}", host_port_pair_.ToString(), code, details,
             by_peer ? "peer" : "self");
  if (destroying_) return;
  // Every stream's delegate hears of the close first.
  for (auto& [id, stream] : std::exchange(streams_, {})) stream->OnConnectionClosed(code, by_peer);
  if (callback_) std::exchange(callback_, nullptr)(code);
  for (const auto& socket : sockets_) socket->Close();
  alarm_->Cancel();
  __NotifyFactoryOfSessionClosedLater();
}

void QuicNimboClientSession::CloseSessionOnError(int net_error, int quic_error) {
  if (callback_) std::exchange(callback_, nullptr)(net_error);
  CloseAllStreams(net_error);
  if (connection_->is_connected()) {
    destroying_ = true;  // Silent: the factory is told below.
    connection_->Close(quic_error, "net error", false);
    destroying_ = false;
  }
  for (const auto& socket : sockets_) socket->Close();
  if (factory_) factory_->OnSessionClosed(this);
}

void QuicNimboClientSession::OnServerStateChanged(const quic::ServerState& state) { OnProofValid(state); }

void QuicNimboClientSession::OnProofValid(const quic::ServerState& state) {
  if (!server_info_) return;
  QuicNimboServerInfo::State& stored = *server_info_->mutable_state();
  stored.server_config = state.ticket;
  stored.source_address_token = state.token;
  stored.certs = state.chain;
  server_info_->Persist(server_id_);
}

bool QuicNimboClientSession::OnPacket(platform::ByteView packet, const platform::net::EndPoint& local,
                                      const platform::net::EndPoint& peer) {
  const platform::task::WeakPtr<QuicNimboClientSession> alive = GetWeakPtr();
  connection_->ProcessPacket(packet, local, peer);
  if (!alive) return false;
  UpdateFigures();
  ArmAlarm();
  if (!connection_->is_connected()) return false;
  return true;
}

void QuicNimboClientSession::OnReadError(int result, const DatagramNimboSocket* socket) {
  if (socket != GetDefaultSocket()) return;
  connection_->Close(quic::kPacketReadError, platform::net::ErrorText(result), false);
}

int QuicNimboClientSession::HandleWriteError(int error_code, const IOBuffer& packet) {
  if (!factory_ || !migrate_sessions_) return error_code;
  if (migration_pending_) return platform::net::kIoPending;
  runner_->Post(lifetime_.Guard([this] { __MigrateSessionOnWriteError(); }));
  packet_held_for_migration_ = packet;
  migration_pending_ = true;
  return platform::net::kIoPending;
}

void QuicNimboClientSession::OnWriteError(int error_code) {
  connection_->Close(quic::kInternalError, "write error: " + platform::net::ErrorText(error_code), false);
}

void QuicNimboClientSession::OnWriteUnblocked() {
  connection_->OnWriteUnblocked();
  ArmAlarm();
}

void QuicNimboClientSession::ArmAlarm() {
  const platform::task::TimePoint expiry = connection_->Expiry();
  if (expiry == platform::task::TimePoint::max()) {
    alarm_->Cancel();
  } else {
    alarm_->Set(expiry);
  }
}

void QuicNimboClientSession::UpdateFigures() {
  const quic::ConnectionStats stats = connection_->Stats();
  debugger_.OnBandWidthEstimate(static_cast<int64_t>(stats.bandwidth), static_cast<int64_t>(stats.max_bandwidth));
  debugger_.OnBytesInflight(stats.bytes_in_flight);
  const int64_t rtt = stats.smoothed_rtt.count();
  if (rtt != 0 && rtt != profile_.latest_rtt) debugger_.OnRttChanged(rtt);
}

void QuicNimboClientSession::__NotifyFactoryOfSessionClosedLater() {
  platform::task::CurrentRunner()->Post(lifetime_.Guard([this] { __NotifyFactoryOfSessionClosed(); }));
}

void QuicNimboClientSession::__NotifyFactoryOfSessionClosed() {
  if (factory_) factory_->OnSessionClosed(this);
}

}  // namespace nimbo
