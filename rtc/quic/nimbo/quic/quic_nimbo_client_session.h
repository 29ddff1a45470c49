#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/quic/client_connection.h"
#include "platform/task/runner.h"
#include "platform/task/weak.h"
#include "rtc/quic/nimbo/quic/connect_profile.h"
#include "rtc/quic/nimbo/quic/quic_config.h"
#include "rtc/quic/nimbo/quic/quic_nimbo_alarm.h"
#include "rtc/quic/nimbo/quic/quic_nimbo_client_stream.h"
#include "rtc/quic/nimbo/quic/quic_nimbo_connection_debugger.h"
#include "rtc/quic/nimbo/quic/quic_nimbo_crypto_client_stream.h"
#include "rtc/quic/nimbo/quic/quic_nimbo_packet_reader.h"
#include "rtc/quic/nimbo/quic/quic_nimbo_packet_writer.h"
#include "rtc/quic/nimbo/quic/quic_nimbo_server_info.h"

namespace nimbo {

class QuicNimboSessionFactory;

// The client side of one QUIC connection: it owns the connection, its socket, reader, writer and alarm, completes the
// factory's connect when the handshake allows, makes the data streams and tells the factory when it is finished.
// Network thread.
class QuicNimboClientSession final : public platform::quic::ConnectionVisitor,
                                     public QuicNimboPacketReader::Visitor,
                                     public QuicNimboPacketWriter::Delegate {
 public:
  using CompletionCallback = std::function<void(int)>;
  // The numbering of the handshake events the connect completion waits for.
  enum CryptoHandshakeEvent { kEncryptionFirstEstablished = 0, kEncryptionReestablished = 1, kHandshakeConfirmed = 2 };

  struct Params {
    platform::task::RunnerPtr runner;
    std::unique_ptr<DatagramNimboSocket> socket;
    platform::net::EndPoint peer;
    QuicNimboSessionFactory* factory = nullptr;
    QuicNimboCryptoClientStreamFactory* crypto_stream_factory = nullptr;
    QuicServerId server_id;
    HostPortPair host_port_pair;
    std::shared_ptr<QuicNimboServerInfo> server_info;
    int yield_after_packets = 32;
    platform::task::Duration yield_after_duration = std::chrono::milliseconds(20);
    int cert_verify_flags = 0;
    QuicConfig config;
    QuicCryptoClientConfig* crypto_config = nullptr;
    int max_packet_length = 1350;
    bool migrate_sessions = false;
  };

  explicit QuicNimboClientSession(Params params);
  ~QuicNimboClientSession() override;

  void Initialize();
  int CryptoConnect(bool require_confirmation, CompletionCallback done);
  void StartReading();
  int GetNumSentClientHellos() const { return crypto_stream_->num_sent_client_hellos(); }

  QuicNimboClientStream* CreateOutgoingDynamicStream(int priority);
  QuicNimboClientStream* GetOrCreateStream(int64_t stream_id);
  size_t GetNumOpenDynamicStreams() const { return streams_.size(); }
  bool IsStreamOpen(int64_t stream_id) const { return streams_.contains(stream_id); }
  void CloseStream(int64_t stream_id);
  void CloseAllStreams(int error);
  void CloseConnection(int quic_error, const std::string& details, bool send_close);
  void CloseSessionOnError(int net_error, int quic_error);

  bool IsConnected() const { return connection_->is_connected(); }
  int error() const { return error_; }
  DatagramNimboSocket* GetDefaultSocket() const { return sockets_.back().get(); }
  platform::quic::ClientConnection& connection() { return *connection_; }
  const HostPortPair& host_port_pair() const { return host_port_pair_; }
  const QuicServerId& server_id() const { return server_id_; }
  const ConnectProfile& connect_profile() const { return profile_; }
  QuicNimboConnectionDebugger& debugger() { return debugger_; }
  platform::task::WeakPtr<QuicNimboClientSession> GetWeakPtr() { return lifetime_.Weak(this); }

  // platform::quic::ConnectionVisitor
  void OnHandshakeEvent(HandshakeEvent event) override;
  void OnStreamReadable(int64_t stream_id) override;
  void OnStreamSent(int64_t stream_id) override;
  void OnStreamClosed(int64_t stream_id) override;
  void OnConnectionClosed(int code, const std::string& details, bool by_peer) override;
  void OnServerStateChanged(const platform::quic::ServerState& state) override;
  void OnPacketSent() override { debugger_.OnPacketSent(); }
  void OnStatelessReset() override { debugger_.OnPublicResetPacket(); }

  // QuicNimboPacketReader::Visitor
  void OnReadError(int result, const DatagramNimboSocket* socket) override;
  bool OnPacket(platform::ByteView packet, const platform::net::EndPoint& local,
                const platform::net::EndPoint& peer) override;

  // QuicNimboPacketWriter::Delegate
  int HandleWriteError(int error_code, const IOBuffer& packet) override;
  void OnWriteError(int error_code) override;
  void OnWriteUnblocked() override;

 private:
  class AlarmDelegate;
  void OnProofValid(const platform::quic::ServerState& state);
  void ArmAlarm();
  void UpdateFigures();
  void OnCryptoHandshakeEvent(CryptoHandshakeEvent event);
  bool __ShouldCreateOutgoingDynamicStream() const;
  QuicNimboClientStream* __CreateDataStream(int64_t stream_id, int priority);
  void __NotifyFactoryOfSessionClosedLater();
  void __NotifyFactoryOfSessionClosed();
  // Migration is not done: with the flag set a write error only leaves the writer blocked.
  void __MigrateSessionOnWriteError() {}

  platform::task::RunnerPtr runner_;
  QuicServerId server_id_;
  HostPortPair host_port_pair_;
  platform::net::EndPoint peer_;
  std::shared_ptr<QuicNimboServerInfo> server_info_;
  QuicNimboSessionFactory* factory_;
  QuicConfig config_;
  bool migrate_sessions_;
  bool require_confirmation_ = false;
  ConnectProfile profile_;
  QuicNimboConnectionDebugger debugger_{profile_};
  std::vector<std::unique_ptr<DatagramNimboSocket>> sockets_;
  std::vector<std::unique_ptr<QuicNimboPacketReader>> packet_readers_;
  std::unique_ptr<QuicNimboPacketWriter> writer_;
  std::unique_ptr<QuicNimboCryptoClientStream> crypto_stream_;
  std::unique_ptr<platform::quic::ClientConnection> connection_;
  std::unique_ptr<QuicNimboAlarm> alarm_;
  std::map<int64_t, std::unique_ptr<QuicNimboClientStream>> streams_;
  CompletionCallback callback_;
  bool migration_pending_ = false;
  IOBuffer packet_held_for_migration_;
  bool started_ = false;
  bool destroying_ = false;
  int error_ = 0;
  platform::task::Lifetime lifetime_;
};

}  // namespace nimbo
