#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/bytes.h"
#include "platform/base/result.h"
#include "platform/net/address.h"
#include "platform/quic/certificate_check.h"
#include "platform/task/clock.h"

struct ngtcp2_conn;
struct gnutls_session_int;
struct gnutls_certificate_credentials_st;

namespace platform::quic {

// What a finished handshake leaves for the next connection to the same server: the TLS ticket, the address token
// and the verified chain.
struct ServerState {
  std::string ticket;
  std::string token;
  CertificateChain chain;
  bool empty() const { return ticket.empty() && token.empty() && chain.empty(); }
};

struct ClientConfig {
  std::string server_name;  // Sent, and checked against the server's certificate.
  std::string alpn;
  // Decides whether a chain is good for the server name; the connection closes with kProofInvalid when it is not.
  std::function<Status(const CertificateChain&, const std::string& host)> verify_chain;
  bool bbr = false;  // Else Cubic.
  task::Duration idle_timeout = std::chrono::seconds(240);
  task::Duration handshake_timeout = std::chrono::seconds(8);
  size_t max_packet_size = 1350;
  uint64_t connection_window = 24 << 20;  // What the peer may send before we read it.
  uint64_t stream_window = 16 << 20;
  ServerState cached;
};

// Where a connection's datagrams go. Returns the size, net::kIoPending when the packet was taken but nothing more may
// follow until Connection::OnWriteUnblocked, or another negative code.
class PacketSink {
 public:
  virtual ~PacketSink() = default;
  virtual int SendPacket(ByteView packet) = 0;
};

class ConnectionVisitor {
 public:
  enum class HandshakeEvent { kEncryptionEstablished, kConfirmed };
  virtual ~ConnectionVisitor() = default;
  virtual void OnHandshakeEvent(HandshakeEvent event) = 0;
  virtual void OnStreamReadable(int64_t stream_id) = 0;
  // More of the stream's queued bytes went into packets.
  virtual void OnStreamSent(int64_t stream_id) = 0;
  // Both directions of the stream are finished, or the peer reset it.
  virtual void OnStreamClosed(int64_t stream_id) = 0;
  // Once. `code` is one of error_codes.h or the peer's application code.
  virtual void OnConnectionClosed(int code, const std::string& details, bool by_peer) = 0;
  virtual void OnServerStateChanged(const ServerState& state) = 0;
  virtual void OnPacketSent() {}
  virtual void OnStatelessReset() {}
};

struct ConnectionStats {
  uint64_t bytes_sent = 0;
  uint64_t bytes_received = 0;
  uint64_t packets_sent = 0;
  uint64_t packets_received = 0;
  uint64_t packets_dropped = 0;  // Received but not accepted.
  task::Duration min_rtt{0};
  task::Duration smoothed_rtt{0};
  uint64_t bandwidth = 0;  // Bytes per second that the peer acknowledged over the last second.
  uint64_t max_bandwidth = 0;
  uint64_t bytes_in_flight = 0;
  uint64_t congestion_window = 0;
  uint32_t version = 0;
};

// One client connection. Single runner; none of its calls reenters the visitor except those named.
class ClientConnection {
 public:
  ClientConnection(ClientConfig config, ConnectionVisitor& visitor);
  ~ClientConnection();
  ClientConnection(const ClientConnection&) = delete;
  ClientConnection& operator=(const ClientConnection&) = delete;

  // Makes the first flight, which goes into the sink. False with the reason when the connection cannot be made.
  Status Start(const net::EndPoint& local, const net::EndPoint& peer, PacketSink& sink);

  bool is_connected() const { return !closed_; }
  bool handshake_completed() const;
  bool handshake_confirmed() const { return confirmed_; }
  const ClientConfig& config() const { return config_; }

  // A received datagram; may call the visitor.
  void ProcessPacket(ByteView packet, const net::EndPoint& local, const net::EndPoint& peer);
  // When to call OnTimer; TimePoint::max() for never.
  task::TimePoint Expiry() const;
  void OnTimer();
  void OnWriteUnblocked();
  bool is_write_blocked() const { return write_blocked_; }

  // A new bidirectional stream, or -1 when the peer allows no more.
  int64_t OpenStream();
  bool HasStream(int64_t stream_id) const;
  size_t open_stream_count() const;
  // Queues the bytes (copied) and sends what it may. Returns how many bytes still wait for packets.
  size_t WriteStream(int64_t stream_id, ByteView data, bool fin);
  size_t UnsentBytes(int64_t stream_id) const;
  // Queued bytes that the peer has not acknowledged yet, sent or not.
  size_t UnackedBytes(int64_t stream_id) const;
  // The count, 0 when the peer has finished and everything was read, net::kIoPending when nothing is there.
  int ReadStream(int64_t stream_id, std::span<uint8_t> buffer);
  bool HasBytesToRead(int64_t stream_id) const;
  bool IsDoneReading(int64_t stream_id) const;
  // Resets both directions; the visitor hears OnStreamClosed later.
  void CloseStream(int64_t stream_id);

  // Sends a CONNECTION_CLOSE with `code` as the application error when `send_close` is set. OnConnectionClosed
  // follows at once.
  void Close(int code, const std::string& details, bool send_close);

  ConnectionStats Stats() const;

 private:
  struct Stream;
  struct Callbacks;

  void Flush();
  void Deliver();
  bool SendOnePacket(ByteView packet);
  void HandleError(int library_error, const char* where);
  void FinishClose(int code, const std::string& details, bool by_peer);
  void NoteAcknowledged(uint64_t bytes);
  uint64_t AcknowledgedRate() const;
  void CloseByPeer();
  int VerifyPeer();
  void StoreTicket();
  uint64_t NowNs() const;

  ClientConfig config_;
  ConnectionVisitor& visitor_;
  PacketSink* sink_ = nullptr;
  net::EndPoint local_;
  net::EndPoint peer_;
  ngtcp2_conn* conn_ = nullptr;
  gnutls_session_int* tls_ = nullptr;
  gnutls_certificate_credentials_st* credentials_ = nullptr;
  struct ConnectionReference;
  std::unique_ptr<ConnectionReference> reference_;
  std::map<int64_t, Stream> streams_;
  Bytes packet_buffer_;
  ServerState state_;
  // Gathered inside the library's callbacks and reported by Deliver.
  std::vector<ConnectionVisitor::HandshakeEvent> handshake_events_;
  std::vector<int64_t> readable_;
  std::vector<int64_t> closed_streams_;
  bool state_changed_ = false;
  bool certificate_rejected_ = false;
  std::string certificate_failure_;
  bool confirmed_ = false;
  bool encryption_reported_ = false;
  bool closed_ = false;
  bool flushing_ = false;
  bool processing_ = false;
  std::vector<std::pair<int64_t, uint64_t>> sent_before_;  // Of the flush that runs.
  bool write_blocked_ = false;
  uint64_t packets_sent_ = 0;
  uint64_t packets_received_ = 0;
  uint64_t packets_dropped_ = 0;
  uint64_t bytes_sent_ = 0;
  uint64_t bytes_received_ = 0;
  mutable uint64_t max_bandwidth_ = 0;
  // Running totals of acknowledged stream bytes, at most one a few milliseconds, over the rate's window.
  std::deque<std::pair<task::TimePoint, uint64_t>> acknowledged_;
  uint64_t acknowledged_total_ = 0;
};

}  // namespace platform::quic
