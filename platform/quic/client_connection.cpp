/*
 * Runs the client side of one QUIC connection, with ngtcp2 as the transport and GnuTLS as its TLS
 * 1.3 engine. Start sets up both libraries; from then on received datagrams enter through
 * ProcessPacket, timer expiries through OnTimer and application bytes through WriteStream, and
 * Flush turns whatever is due into packets for the sink. The library callbacks mostly just record
 * what happened in per-stream state and pending lists, and Deliver later passes those on to the
 * visitor. The flags closed_, flushing_, processing_ and write_blocked_ keep calls that come back
 * from the visitor from nesting wrongly. Closing ends in FinishClose.
 */
#include "platform/quic/client_connection.h"

#include <gnutls/crypto.h>
#include <gnutls/gnutls.h>
#include <ngtcp2/ngtcp2.h>
#include <ngtcp2/ngtcp2_crypto.h>
#include <ngtcp2/ngtcp2_crypto_gnutls.h>

#include <algorithm>
#include <array>

#include "platform/net/error.h"
#include "platform/net/socket_address.h"
#include "platform/quic/error_codes.h"

namespace platform::quic {
namespace {

// TLS 1.3 only, without the middlebox compatibility mode that QUIC forbids.
constexpr char kPriorities[] =
    "NORMAL:-VERS-ALL:+VERS-TLS1.3:-CIPHER-ALL:+AES-128-GCM:+AES-256-GCM:+CHACHA20-POLY1305:+AES-128-CCM:"
    "-GROUP-ALL:+GROUP-X25519:+GROUP-SECP256R1:+GROUP-SECP384R1:%DISABLE_TLS13_COMPAT_MODE";
// QUIC version 1 allows connection IDs of up to 20 bytes and requires at least 8 in a client's
// first destination ID, so 16 fits both uses in Start.
constexpr size_t kConnectionIdLength = 16;
// At most this many buffers of one stream go into one call.
constexpr size_t kMaxVectors = 16;
// Application error code that goes to the peer both when CloseStream gives a stream up and when
// StreamReset answers the peer's own reset.
constexpr uint64_t kStreamResetCode = 0;
// The bandwidth is what the peer acknowledged over this long, sampled this finely.
constexpr task::Duration kRateWindow = std::chrono::seconds(1);
// Acknowledgements closer together than this share one sample, which bounds the sample list at
// roughly a hundred entries for the window.
constexpr task::Duration kRateSampleSpacing = std::chrono::milliseconds(10);
// Lower bound for the divisor in AcknowledgedRate, so that a few samples taken milliseconds apart
// don't yield a huge rate.
constexpr task::Duration kShortestRateSpan = std::chrono::milliseconds(100);

void Randomize(uint8_t* data, size_t size) { gnutls_rnd(GNUTLS_RND_RANDOM, data, size); }

ngtcp2_cid RandomConnectionId() {
  ngtcp2_cid id{};
  id.datalen = kConnectionIdLength;
  Randomize(id.data, id.datalen);
  return id;
}

}  // namespace

// Bytes queued on one stream: `queue` holds everything not yet acknowledged, from stream offset `acked` on. ngtcp2
// reads sent bytes again for a retransmission, so they stay where they are until the peer acknowledges them.
struct ClientConnection::Stream {
  std::deque<Bytes> queue;
  // The offsets keep acked <= sent <= written: bytes before `acked` are freed, those up to `sent`
  // are kept for retransmission, and those up to `written` still wait for a packet.
  uint64_t acked = 0;  // Stream offset of queue.front()[front_offset].
  size_t front_offset = 0;
  uint64_t sent = 0;     // Stream offset up to which bytes went into packets.
  uint64_t written = 0;  // Stream offset of the end of what was queued.
  // Stays set once requested; `fin_sent` follows when the last queued byte and the fin have gone
  // into a packet.
  bool fin = false;
  bool fin_sent = false;
  // Set by Flush when the peer's flow control stops the stream, and cleared by
  // ExtendMaxStreamData. Flush passes over the stream in between.
  bool blocked = false;
  std::deque<Bytes> received;
  // How much of received.front() ReadStream has already handed out.
  size_t received_offset = 0;
  bool fin_received = false;
  // Set when the peer resets the stream or ngtcp2 refuses further writes on it. Flush then skips
  // the stream, and ReadStream reports the end once the buffered bytes are gone.
  bool reset = false;
};

// Wraps the ngtcp2 crypto type so that the header can do with a forward declaration.
struct ClientConnection::ConnectionReference {
  ngtcp2_crypto_conn_ref ref;
};

// ngtcp2's and GnuTLS's callbacks, which find the connection through their user data.
struct ClientConnection::Callbacks {
  // `user_data` is the `this` that Start gives to ngtcp2_conn_client_new.
  static ClientConnection& Of(void* user_data) { return *static_cast<ClientConnection*>(user_data); }

  // The crypto helper reaches the ngtcp2 connection from a TLS session this way. It reads conn_ at
  // the time of the call, so the reference can be set up in the constructor, before conn_ exists.
  static ngtcp2_conn* GetConnection(ngtcp2_crypto_conn_ref* ref) {
    return static_cast<ClientConnection*>(ref->user_data)->conn_;
  }

  static void Rand(uint8_t* dest, size_t size, const ngtcp2_rand_ctx*) { Randomize(dest, size); }

  static int NewConnectionId(ngtcp2_conn*, ngtcp2_cid* id, uint8_t* token, size_t length, void*) {
    id->datalen = length;
    Randomize(id->data, length);
    Randomize(token, NGTCP2_STATELESS_RESET_TOKENLEN);
    return 0;
  }

  // Copies the bytes, since ngtcp2's buffer is valid just for this call. No flow-control credit is
  // returned here; ReadStream does that when the application takes the bytes. A frame without data
  // but with a fin also marks the stream readable, so the reader learns of the end.
  static int RecvStreamData(ngtcp2_conn*, uint32_t flags, int64_t stream_id, uint64_t, const uint8_t* data, size_t size,
                            void* user_data, void*) {
    ClientConnection& self = Of(user_data);
    const auto found = self.streams_.find(stream_id);
    if (found == self.streams_.end()) return 0;
    Stream& stream = found->second;
    if (size > 0) stream.received.emplace_back(data, data + size);
    if (flags & NGTCP2_STREAM_DATA_FLAG_FIN) stream.fin_received = true;
    self.readable_.push_back(stream_id);
    return 0;
  }

  // Releases acknowledged bytes from the front of the queue. With acked at 1000, a call for offset
  // 1000 and size 500 gives done = 500; a range that ends at or below acked gives 0 and changes
  // nothing. A chunk is freed when its last byte is acknowledged, and front_offset marks the
  // progress inside a partly acknowledged one.
  static int AckedStreamData(ngtcp2_conn*, int64_t stream_id, uint64_t offset, uint64_t size, void* user_data, void*) {
    ClientConnection& self = Of(user_data);
    const auto found = self.streams_.find(stream_id);
    if (found == self.streams_.end()) return 0;
    Stream& stream = found->second;
    // Acknowledgements arrive in order of offset for each stream.
    uint64_t done = std::max(stream.acked, offset + size) - stream.acked;
    self.NoteAcknowledged(done);
    while (done > 0 && !stream.queue.empty()) {
      const size_t left = stream.queue.front().size() - stream.front_offset;
      const size_t take = static_cast<size_t>(std::min<uint64_t>(left, done));
      stream.front_offset += take;
      stream.acked += take;
      done -= take;
      if (stream.front_offset == stream.queue.front().size()) {
        stream.queue.pop_front();
        stream.front_offset = 0;
      }
    }
    return 0;
  }

  // Erasing the entry here means later calls with this id find no stream. The id is recorded only
  // if the entry existed, so one stream is not reported closed twice.
  static int StreamClose(ngtcp2_conn*, uint32_t, int64_t stream_id, uint64_t, void* user_data, void*) {
    ClientConnection& self = Of(user_data);
    if (self.streams_.erase(stream_id) > 0) self.closed_streams_.push_back(stream_id);
    return 0;
  }

  // The peer gave up its sending side; shutting the stream down here ends our side too, so that
  // ngtcp2 can close the stream and call StreamClose.
  static int StreamReset(ngtcp2_conn* conn, int64_t stream_id, uint64_t, uint64_t, void* user_data, void*) {
    ClientConnection& self = Of(user_data);
    const auto found = self.streams_.find(stream_id);
    if (found != self.streams_.end()) found->second.reset = true;
    ngtcp2_conn_shutdown_stream(conn, stream_id, kStreamResetCode);
    return 0;
  }

  static int ExtendMaxStreamData(ngtcp2_conn*, int64_t stream_id, uint64_t, void* user_data, void*) {
    ClientConnection& self = Of(user_data);
    const auto found = self.streams_.find(stream_id);
    if (found != self.streams_.end()) found->second.blocked = false;
    return 0;
  }

  static int HandshakeCompleted(ngtcp2_conn*, void* user_data) {
    Of(user_data).handshake_events_.push_back(ConnectionVisitor::HandshakeEvent::kEncryptionEstablished);
    return 0;
  }

  // Confirmation comes after completion: the server has then acknowledged that the handshake is
  // finished. The flag is set at once, while the visitor hears of it from Deliver.
  static int HandshakeConfirmed(ngtcp2_conn*, void* user_data) {
    ClientConnection& self = Of(user_data);
    self.confirmed_ = true;
    self.handshake_events_.push_back(ConnectionVisitor::HandshakeEvent::kConfirmed);
    return 0;
  }

  // The token is binary and belongs to ngtcp2, hence the copy by length. It replaces the token
  // carried over from the cached state.
  static int RecvNewToken(ngtcp2_conn*, const ngtcp2_vec* token, void* user_data) {
    ClientConnection& self = Of(user_data);
    self.state_.token.assign(reinterpret_cast<const char*>(token->base), token->len);
    self.state_changed_ = true;
    return 0;
  }

  // The visitor hears of this one directly, while ngtcp2 is still reading the packet, and not
  // through Deliver.
  static int RecvStatelessReset(ngtcp2_conn*, const ngtcp2_pkt_stateless_reset*, void* user_data) {
    Of(user_data).visitor_.OnStatelessReset();
    return 0;
  }

  // The session pointer holds the ngtcp2_crypto_conn_ref and not the connection itself, because
  // ngtcp2's GnuTLS helper expects that type there.
  static ClientConnection& OfSession(gnutls_session_t session) {
    auto* ref = static_cast<ngtcp2_crypto_conn_ref*>(gnutls_session_get_ptr(session));
    return *static_cast<ClientConnection*>(ref->user_data);
  }

  // GnuTLS calls this during the handshake; a nonzero result aborts it.
  static int VerifyCertificate(gnutls_session_t session) { return OfSession(session).VerifyPeer(); }

  static int NewSessionTicket(gnutls_session_t session, unsigned, unsigned, unsigned, const gnutls_datum_t*) {
    OfSession(session).StoreTicket();
    return 0;
  }
};

// The library references keep the address of this object, so it must stay where it is; copying is
// deleted in the header. The state starts as the cached one, so a connection that receives just a
// new ticket still reports it together with the earlier token and chain.
ClientConnection::ClientConnection(ClientConfig config, ConnectionVisitor& visitor)
    : config_(std::move(config)), visitor_(visitor), reference_(std::make_unique<ConnectionReference>()) {
  reference_->ref.get_conn = &Callbacks::GetConnection;
  reference_->ref.user_data = this;
  state_ = config_.cached;
}

// The ngtcp2 connection goes first because it holds the TLS session as its native handle, and the
// session goes before the credentials it refers to. Each test allows for a Start that failed
// halfway or was not called. The visitor is not told, and no close packet is sent.
ClientConnection::~ClientConnection() {
  if (conn_) ngtcp2_conn_del(conn_);
  if (tls_) gnutls_deinit(tls_);
  if (credentials_) gnutls_certificate_free_credentials(credentials_);
}

// ngtcp2 counts time in nanoseconds and the task clock in microseconds, so 5 becomes 5000. The
// timestamps given to the library come from here to stay on one clock.
uint64_t ClientConnection::NowNs() const { return static_cast<uint64_t>(task::NowUs()) * NGTCP2_MICROSECONDS; }

// Builds the TLS session, then the ngtcp2 connection on top of it, and sends the first flight. On
// failure the reason is returned, and whatever was already allocated is left to the destructor.
Status ClientConnection::Start(const net::EndPoint& local, const net::EndPoint& peer, PacketSink& sink) {
  sink_ = &sink;
  local_ = local;
  peer_ = peer;

  if (gnutls_certificate_allocate_credentials(&credentials_) < 0) return Failure{"no TLS credentials"};
  gnutls_certificate_set_verify_function(credentials_, &Callbacks::VerifyCertificate);
  // QUIC does not use TLS's EndOfEarlyData message, so GnuTLS is told to leave it out.
  if (gnutls_init(&tls_, GNUTLS_CLIENT | GNUTLS_NO_END_OF_EARLY_DATA) < 0) return Failure{"no TLS session"};
  if (gnutls_priority_set_direct(tls_, kPriorities, nullptr) < 0) return Failure{"TLS priorities refused"};
  if (ngtcp2_crypto_gnutls_configure_client_session(tls_) != 0) return Failure{"TLS session not made for QUIC"};
  // The callbacks and the crypto helper read this pointer during the handshake, so it has to be in
  // place before the first flush.
  gnutls_session_set_ptr(tls_, &reference_->ref);
  gnutls_credentials_set(tls_, GNUTLS_CRD_CERTIFICATE, credentials_);
  // The hook runs after GnuTLS has processed a ticket message, when the session data already
  // includes the new ticket.
  gnutls_handshake_set_hook_function(tls_, GNUTLS_HANDSHAKE_NEW_SESSION_TICKET, GNUTLS_HOOK_POST,
                                     &Callbacks::NewSessionTicket);
  const gnutls_datum_t alpn{reinterpret_cast<unsigned char*>(config_.alpn.data()),
                            static_cast<unsigned>(config_.alpn.size())};
  // Mandatory means that the handshake fails if the server does not agree to this protocol,
  // instead of going on without one.
  if (!config_.alpn.empty()) gnutls_alpn_set_protocols(tls_, &alpn, 1, GNUTLS_ALPN_MANDATORY);
  gnutls_server_name_set(tls_, GNUTLS_NAME_DNS, config_.server_name.data(), config_.server_name.size());
  // The result is not checked: a ticket that GnuTLS cannot use does not stop Start.
  if (!config_.cached.ticket.empty()) {
    gnutls_session_set_data(tls_, config_.cached.ticket.data(), config_.cached.ticket.size());
  }

  // The first group is ngtcp2's own crypto glue for packet protection, keys, Retry and version
  // negotiation. The second, from `rand` on, leads to this class.
  ngtcp2_callbacks callbacks{};
  callbacks.client_initial = ngtcp2_crypto_client_initial_cb;
  callbacks.recv_crypto_data = ngtcp2_crypto_recv_crypto_data_cb;
  callbacks.encrypt = ngtcp2_crypto_encrypt_cb;
  callbacks.decrypt = ngtcp2_crypto_decrypt_cb;
  callbacks.hp_mask = ngtcp2_crypto_hp_mask_cb;
  callbacks.recv_retry = ngtcp2_crypto_recv_retry_cb;
  callbacks.update_key = ngtcp2_crypto_update_key_cb;
  callbacks.delete_crypto_aead_ctx = ngtcp2_crypto_delete_crypto_aead_ctx_cb;
  callbacks.delete_crypto_cipher_ctx = ngtcp2_crypto_delete_crypto_cipher_ctx_cb;
  callbacks.get_path_challenge_data = ngtcp2_crypto_get_path_challenge_data_cb;
  callbacks.version_negotiation = ngtcp2_crypto_version_negotiation_cb;
  callbacks.rand = &Callbacks::Rand;
  callbacks.get_new_connection_id = &Callbacks::NewConnectionId;
  callbacks.recv_stream_data = &Callbacks::RecvStreamData;
  callbacks.acked_stream_data_offset = &Callbacks::AckedStreamData;
  callbacks.stream_close = &Callbacks::StreamClose;
  callbacks.stream_reset = &Callbacks::StreamReset;
  callbacks.extend_max_stream_data = &Callbacks::ExtendMaxStreamData;
  callbacks.handshake_completed = &Callbacks::HandshakeCompleted;
  callbacks.handshake_confirmed = &Callbacks::HandshakeConfirmed;
  callbacks.recv_new_token = &Callbacks::RecvNewToken;
  callbacks.recv_stateless_reset = &Callbacks::RecvStatelessReset;

  ngtcp2_settings settings;
  ngtcp2_settings_default(&settings);
  settings.initial_ts = NowNs();
  settings.cc_algo = config_.bbr ? NGTCP2_CC_ALGO_BBR : NGTCP2_CC_ALGO_CUBIC;
  settings.max_tx_udp_payload_size = config_.max_packet_size;
  // Lets packets use max_packet_size from the start, instead of holding them at QUIC's 1200-byte
  // minimum until a path probe succeeds.
  settings.no_tx_udp_payload_size_shaping = 1;
  settings.handshake_timeout = static_cast<uint64_t>(config_.handshake_timeout.count()) * NGTCP2_MICROSECONDS;
  if (!config_.cached.token.empty()) {
    settings.token.base = reinterpret_cast<uint8_t*>(config_.cached.token.data());
    settings.token.len = config_.cached.token.size();
  }

  ngtcp2_transport_params params;
  ngtcp2_transport_params_default(&params);
  params.initial_max_data = config_.connection_window;
  // "Local" is the window for streams this side opens, "remote" for those the server opens. With
  // both stream limits below at 0, the server cannot open streams. These windows are the starting
  // credit, which ReadStream extends as bytes are taken.
  params.initial_max_stream_data_bidi_local = config_.stream_window;
  params.initial_max_stream_data_bidi_remote = config_.stream_window;
  params.initial_max_streams_bidi = 0;
  params.initial_max_streams_uni = 0;
  params.max_idle_timeout = static_cast<uint64_t>(config_.idle_timeout.count()) * NGTCP2_MICROSECONDS;

  net::SocketAddress local_address(local_);
  net::SocketAddress peer_address(peer_);
  ngtcp2_path path{};
  path.local.addr = local_address.get();
  path.local.addrlen = local_.address.is_v6() ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
  path.remote.addr = peer_address.get();
  path.remote.addrlen = peer_.address.is_v6() ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);

  const ngtcp2_cid destination = RandomConnectionId();
  const ngtcp2_cid source = RandomConnectionId();
  const int created = ngtcp2_conn_client_new(&conn_, &destination, &source, &path, NGTCP2_PROTO_VER_V1, &callbacks,
                                             &settings, &params, nullptr, this);
  // conn_ goes back to null so that the checks elsewhere, and the destructor, see that there is no
  // connection.
  if (created != 0) {
    conn_ = nullptr;
    return Failure{std::string("QUIC connection not made: ") + ngtcp2_strerror(created)};
  }
  // The first write drives the TLS handshake, so the session must be attached before Flush.
  ngtcp2_conn_set_tls_native_handle(conn_, tls_);
  // Shared by Flush and the two places that write a CONNECTION_CLOSE. It has to hold the largest
  // packet ngtcp2 may be asked to write.
  packet_buffer_.resize(std::max<size_t>(config_.max_packet_size, NGTCP2_MAX_UDP_PAYLOAD_SIZE));
  // An error in this flush closes the connection through the visitor, while Start still returns
  // success.
  Flush();
  return {};
}

bool ClientConnection::handshake_completed() const { return conn_ && ngtcp2_conn_get_handshake_completed(conn_); }

// Runs inside the handshake. It refuses the server when no verify_chain was configured. A refusal
// is remembered in certificate_failure_, so HandleError can name the real reason rather than a
// general TLS failure. The chain enters the state only after it has passed.
int ClientConnection::VerifyPeer() {
  unsigned count = 0;
  const gnutls_datum_t* peers = gnutls_certificate_get_peers(tls_, &count);
  CertificateChain chain;
  for (unsigned i = 0; i < count; ++i) chain.emplace_back(reinterpret_cast<const char*>(peers[i].data), peers[i].size);
  const Status verified = config_.verify_chain ? config_.verify_chain(chain, config_.server_name)
                                               : Status(Failure{"no way to check the server's certificate"});
  if (!verified.ok()) {
    certificate_rejected_ = true;
    certificate_failure_ = verified.error();
    return GNUTLS_E_CERTIFICATE_ERROR;
  }
  state_.chain = std::move(chain);
  state_changed_ = true;
  return 0;
}

// Exports the session for resumption. GnuTLS allocates the data, so it must be freed with
// gnutls_free after the copy. If the export fails, the previous ticket stays.
void ClientConnection::StoreTicket() {
  gnutls_datum_t data{};
  if (gnutls_session_get_data2(tls_, &data) < 0) return;
  state_.ticket.assign(reinterpret_cast<const char*>(data.data), data.size);
  gnutls_free(data.data);
  state_changed_ = true;
}

// Feeds one datagram to ngtcp2, reports what its callbacks gathered, then flushes once for
// acknowledgements and any new data. Empty end points stand for those given to Start. Start must
// have succeeded, as conn_ is used without a check.
void ClientConnection::ProcessPacket(ByteView packet, const net::EndPoint& local, const net::EndPoint& peer) {
  if (closed_) return;
  net::SocketAddress local_address(local.empty() ? local_ : local);
  net::SocketAddress peer_address(peer.empty() ? peer_ : peer);
  const net::EndPoint& remote = peer.empty() ? peer_ : peer;
  const net::EndPoint& own = local.empty() ? local_ : local;
  ngtcp2_path path{};
  path.local.addr = local_address.get();
  path.local.addrlen = own.address.is_v6() ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
  path.remote.addr = peer_address.get();
  path.remote.addrlen = remote.address.is_v6() ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
  ngtcp2_pkt_info info{};
  ++packets_received_;
  bytes_received_ += packet.size();
  // While this is set, ReadStream does not flush, so reads made from a visitor call don't send a
  // packet each.
  processing_ = true;
  const int result = ngtcp2_conn_read_pkt(conn_, &path, &info, packet.data(), packet.size(), NowNs());
  processing_ = false;
  if (result != 0) {
    // The peer has sent a CONNECTION_CLOSE; QUIC forbids sending anything more in that state, so
    // no close goes back.
    if (result == NGTCP2_ERR_DRAINING) {
      CloseByPeer();
      return;
    }
    // ngtcp2 asks for the connection to be dropped silently, hence no close packet here either.
    if (result == NGTCP2_ERR_DROP_CONN) {
      FinishClose(kInternalError, "connection dropped", false);
      return;
    }
    // Packets that cannot be read are dropped inside the library; any error it reports ends the connection.
    HandleError(result, "read");
    return;
  }
  // What the visitor reads while it is told is acknowledged by the one flush that follows.
  processing_ = true;
  Deliver();
  processing_ = false;
  // The visitor may have closed the connection during Deliver.
  if (!closed_) Flush();
}

// Reports in a fixed order: handshake, server state, readable streams, closed streams. Each list
// is swapped for an empty one before its loop, so that a visitor that triggers new events, for
// example through CloseStream, does not change the list being walked. closed_ is tested again
// before each call because the previous one may have closed the connection.
void ClientConnection::Deliver() {
  // Events gathered inside ngtcp2's callbacks are reported here, where the visitor may call back into the connection.
  for (const auto event : std::exchange(handshake_events_, {})) {
    if (closed_) return;
    visitor_.OnHandshakeEvent(event);
  }
  // A server's state is handed on once it is whole: the ticket and the token come after the handshake.
  if (state_changed_ && !closed_ && !state_.chain.empty() && !state_.ticket.empty() && !state_.token.empty()) {
    // Cleared before the call, so that a close from inside the visitor does not report the same
    // state again in FinishClose.
    state_changed_ = false;
    visitor_.OnServerStateChanged(state_);
  }
  for (const int64_t id : std::exchange(readable_, {})) {
    if (closed_) return;
    // A stream may have been erased since its id was recorded, by a close in the same packet or by
    // an earlier visitor call.
    if (streams_.contains(id)) visitor_.OnStreamReadable(id);
  }
  for (const int64_t id : std::exchange(closed_streams_, {})) {
    if (closed_) return;
    visitor_.OnStreamClosed(id);
  }
}

// Converts ngtcp2's nanoseconds back to the task clock: 2,500,000 becomes 2500 microseconds.
// ngtcp2 uses UINT64_MAX for "no timer". The value changes with each packet read or written, so it
// should be asked for again after such calls.
task::TimePoint ClientConnection::Expiry() const {
  if (!conn_ || closed_) return task::TimePoint::max();
  const ngtcp2_tstamp expiry = ngtcp2_conn_get_expiry(conn_);
  if (expiry == UINT64_MAX) return task::TimePoint::max();
  return task::TimePoint(task::Duration(static_cast<int64_t>(expiry / NGTCP2_MICROSECONDS)));
}

// ngtcp2 handles loss detection and timeouts here but writes nothing itself; the flush sends what
// has become due, such as probes and paced data. An idle or handshake timeout comes back as an
// error.
void ClientConnection::OnTimer() {
  if (closed_ || !conn_) return;
  const int result = ngtcp2_conn_handle_expiry(conn_, NowNs());
  if (result != 0) {
    HandleError(result, "timer");
    return;
  }
  Flush();
  Deliver();
}

// Flush returns at once while write_blocked_ is set, so whatever was queued meanwhile goes out
// from here.
void ClientConnection::OnWriteUnblocked() {
  write_blocked_ = false;
  if (!closed_) Flush();
}

// Turns a library error into a close. Idle and handshake timeouts end silently, since the peer is
// not expected to be listening. For other errors the CONNECTION_CLOSE is written before
// FinishClose, while the connection still counts as open. `where` just labels the message.
void ClientConnection::HandleError(int library_error, const char* where) {
  if (closed_) return;
  switch (library_error) {
    case NGTCP2_ERR_IDLE_CLOSE:
      FinishClose(kNetworkIdleTimeout, "No recent network activity.", false);
      return;
    case NGTCP2_ERR_HANDSHAKE_TIMEOUT:
      FinishClose(kHandshakeTimeout, "Crypto handshake timed out.", false);
      return;
    default:
      break;
  }
  // Tell the peer why, then close.
  ngtcp2_connection_close_error error;
  ngtcp2_connection_close_error_default(&error);
  const bool crypto = library_error == NGTCP2_ERR_CRYPTO;
  if (crypto) {
    // A TLS failure is sent as a transport error that carries the TLS alert, which tells the peer
    // what was refused.
    ngtcp2_connection_close_error_set_transport_error_tls_alert(&error, ngtcp2_conn_get_tls_alert(conn_), nullptr, 0);
  } else {
    ngtcp2_connection_close_error_set_transport_error_liberr(&error, library_error, nullptr, 0);
  }
  ngtcp2_path_storage path;
  ngtcp2_path_storage_zero(&path);
  ngtcp2_pkt_info info{};
  const ngtcp2_ssize size = ngtcp2_conn_write_connection_close(conn_, &path.path, &info, packet_buffer_.data(),
                                                               packet_buffer_.size(), &error, NowNs());
  if (size > 0) SendOnePacket(ByteView(packet_buffer_.data(), static_cast<size_t>(size)));
  // Tested before `crypto`, because a rejected certificate also surfaces as a crypto error and
  // would lose its specific reason.
  if (certificate_rejected_) {
    FinishClose(kProofInvalid, "Proof invalid: " + certificate_failure_, false);
  } else if (crypto) {
    FinishClose(kProofInvalid, std::string("TLS handshake failed in ") + where, false);
  } else {
    FinishClose(kInternalError, std::string(where) + ": " + ngtcp2_strerror(library_error), false);
  }
}

// Maps the peer's close to a local code. Application codes pass through; transport codes are
// grouped, with kTransportError for those that match no case.
void ClientConnection::CloseByPeer() {
  ngtcp2_connection_close_error error;
  ngtcp2_conn_get_connection_close_error(conn_, &error);
  std::string details(reinterpret_cast<const char*>(error.reason), error.reasonlen);
  int code = kTransportError;
  if (error.type == NGTCP2_CONNECTION_CLOSE_ERROR_CODE_TYPE_APPLICATION) {
    // QUIC error codes reach 2^62 - 1, so large ones are capped at INT32_MAX to fit an int.
    code = static_cast<int>(std::min<uint64_t>(error.error_code, INT32_MAX));
  } else if (error.error_code == NGTCP2_NO_ERROR) {
    code = kPeerGoingAway;
  } else if (error.error_code >= NGTCP2_CRYPTO_ERROR && error.error_code < NGTCP2_CRYPTO_ERROR + 0x100) {
    // QUIC puts TLS alerts at 0x100 plus the alert number: alert 42 arrives as 0x12a, or 298.
    code = kProofInvalid;
  }
  FinishClose(code, details, true);
}

// The closes of this class end here, and the first one wins: later calls return before they reach
// the visitor. Server state that Deliver was still holding back for a token goes out first.
void ClientConnection::FinishClose(int code, const std::string& details, bool by_peer) {
  if (closed_) return;
  // From a server that sends no token, what it did send.
  if (state_changed_ && !state_.chain.empty() && !state_.ticket.empty()) {
    state_changed_ = false;
    visitor_.OnServerStateChanged(state_);
  }
  // Set before the visitor is called, so that calls it makes back into the connection see it as
  // closed.
  closed_ = true;
  visitor_.OnConnectionClosed(code, details, by_peer);
}

// Does nothing without a connection or after a close, and then the visitor is not called either.
// Without `send_close` the peer gets no notice and is left to its own idle timeout.
void ClientConnection::Close(int code, const std::string& details, bool send_close) {
  if (closed_ || !conn_) return;
  if (send_close) {
    ngtcp2_connection_close_error error;
    ngtcp2_connection_close_error_set_application_error(
        &error, static_cast<uint64_t>(code), reinterpret_cast<const uint8_t*>(details.data()), details.size());
    ngtcp2_path_storage path;
    ngtcp2_path_storage_zero(&path);
    ngtcp2_pkt_info info{};
    const ngtcp2_ssize size = ngtcp2_conn_write_connection_close(conn_, &path.path, &info, packet_buffer_.data(),
                                                                 packet_buffer_.size(), &error, NowNs());
    if (size > 0) SendOnePacket(ByteView(packet_buffer_.data(), static_cast<size_t>(size)));
  }
  FinishClose(code, details, false);
}

int64_t ClientConnection::OpenStream() {
  if (closed_ || !conn_) return -1;
  int64_t id = -1;
  if (ngtcp2_conn_open_bidi_stream(conn_, &id, nullptr) != 0) return -1;
  // Creates the entry, which RecvStreamData and Flush need to find the stream. Nothing is sent
  // until WriteStream is called.
  streams_[id];
  return id;
}

// Queues and flushes at once, so the visitor may be called before this returns. Empty data with
// `fin` queues just the end of the stream. Empty chunks are not queued, so each chunk in the queue
// holds at least one byte. An unknown stream or a closed connection gives 0.
size_t ClientConnection::WriteStream(int64_t stream_id, ByteView data, bool fin) {
  const auto found = streams_.find(stream_id);
  if (found == streams_.end() || closed_) return 0;
  Stream& stream = found->second;
  if (!data.empty()) {
    stream.queue.emplace_back(data.begin(), data.end());
    stream.written += data.size();
  }
  stream.fin = stream.fin || fin;
  Flush();
  // Looks the stream up again by id, since visitor calls during the flush may have led to its
  // removal.
  return UnsentBytes(stream_id);
}

bool ClientConnection::HasStream(int64_t stream_id) const { return streams_.contains(stream_id); }

size_t ClientConnection::open_stream_count() const { return streams_.size(); }

// With written at 5000, sent at 3000 and acked at 1000, this gives 2000 and UnackedBytes gives
// 4000, which is also what the queue still holds.
size_t ClientConnection::UnsentBytes(int64_t stream_id) const {
  const auto found = streams_.find(stream_id);
  if (found == streams_.end()) return 0;
  return static_cast<size_t>(found->second.written - found->second.sent);
}

size_t ClientConnection::UnackedBytes(int64_t stream_id) const {
  const auto found = streams_.find(stream_id);
  if (found == streams_.end()) return 0;
  return static_cast<size_t>(found->second.written - found->second.acked);
}

// Copies across chunk borders: with chunks of 600 and 700 bytes and a buffer of 1000, it takes
// 600, drops that chunk, takes 400 and leaves received_offset at 400. An unknown stream reads as
// ended.
int ClientConnection::ReadStream(int64_t stream_id, std::span<uint8_t> buffer) {
  const auto found = streams_.find(stream_id);
  if (found == streams_.end()) return 0;
  Stream& stream = found->second;
  size_t copied = 0;
  while (copied < buffer.size() && !stream.received.empty()) {
    const Bytes& front = stream.received.front();
    const size_t take = std::min(buffer.size() - copied, front.size() - stream.received_offset);
    std::copy_n(front.begin() + static_cast<ptrdiff_t>(stream.received_offset), take, buffer.begin() + copied);
    copied += take;
    stream.received_offset += take;
    if (stream.received_offset == front.size()) {
      stream.received.pop_front();
      stream.received_offset = 0;
    }
  }
  if (copied > 0) {
    // Only now may the peer send more: a reader that stops reading stops the sender.
    ngtcp2_conn_extend_max_stream_offset(conn_, stream_id, copied);
    // QUIC limits the stream and the whole connection separately, so both windows need the credit;
    // without this one the connection would stall once its window was used up.
    ngtcp2_conn_extend_max_offset(conn_, copied);
    // Sends the new credit now, unless a flush is running or ProcessPacket is about to make one.
    if (!flushing_ && !processing_) Flush();
    return static_cast<int>(copied);
  }
  // Reached only when nothing was copied, so bytes that arrived before the fin or reset are handed
  // out first.
  if (stream.fin_received || stream.reset) return 0;
  return net::kIoPending;
}

// The list test is enough: RecvStreamData adds no empty chunks and ReadStream drops a chunk once
// it is used up.
bool ClientConnection::HasBytesToRead(int64_t stream_id) const {
  const auto found = streams_.find(stream_id);
  return found != streams_.end() && !found->second.received.empty();
}

bool ClientConnection::IsDoneReading(int64_t stream_id) const {
  const auto found = streams_.find(stream_id);
  return found == streams_.end() || (found->second.received.empty() && found->second.fin_received);
}

// The entry stays in streams_ until ngtcp2 reports the stream closed through StreamClose. Flush
// sends the reset, and Deliver reports whatever has been gathered by then.
void ClientConnection::CloseStream(int64_t stream_id) {
  if (!streams_.contains(stream_id) || closed_) return;
  ngtcp2_conn_shutdown_stream(conn_, stream_id, kStreamResetCode);
  Flush();
  Deliver();
}

// kIoPending means that the sink took the packet, so it is counted and true is returned;
// write_blocked_ then stops Flush before the next one. A missing sink counts as a failure.
bool ClientConnection::SendOnePacket(ByteView packet) {
  const int result = sink_ ? sink_->SendPacket(packet) : net::kFailed;
  if (result == net::kIoPending) {
    write_blocked_ = true;
  } else if (result < 0) {
    // ngtcp2 already regards this packet as sent, so its loss recovery has to make up for it.
    return false;
  }
  ++packets_sent_;
  bytes_sent_ += packet.size();
  visitor_.OnPacketSent();
  return true;
}

// Fills packets from the streams in turn until nothing is due, the burst is used up, the sink
// blocks or an error occurs. It goes on without stream data too, because acknowledgements,
// handshake data and retransmissions come from the same ngtcp2 call.
void ClientConnection::Flush() {
  if (closed_ || !conn_ || flushing_ || write_blocked_) return;
  // OnPacketSent runs inside the loop. If the visitor writes from there, the bytes are queued and
  // the nested Flush returns at once, leaving this packet buffer alone.
  flushing_ = true;
  const uint64_t now = NowNs();
  const size_t max_packet = ngtcp2_conn_get_path_max_tx_udp_payload_size(conn_);
  // Pacing: a burst holds at most the send quantum; the pacing timer in Expiry() lets the next one go.
  const size_t quantum = std::max(ngtcp2_conn_get_send_quantum(conn_), max_packet);
  size_t burst = 0;
  sent_before_.clear();
  // Remembers the send offsets so that OnStreamSent can be called after the loop, once for a
  // stream however many packets its bytes filled.
  for (const auto& [id, stream] : streams_) sent_before_.emplace_back(id, stream.sent);

  ngtcp2_path_storage path;
  ngtcp2_path_storage_zero(&path);
  auto next = streams_.begin();
  int error = 0;
  while (burst < quantum && !write_blocked_) {
    // The next stream, in turn, that has bytes (or a fin) that may go.
    Stream* stream = nullptr;
    int64_t stream_id = -1;
    // One lap at most. If no stream qualifies, stream_id stays -1, and ngtcp2 writes a packet
    // without new stream data or finishes the one it has begun.
    for (size_t tried = 0; tried < streams_.size(); ++tried) {
      if (next == streams_.end()) next = streams_.begin();
      Stream& candidate = next->second;
      const bool pending = candidate.sent < candidate.written || (candidate.fin && !candidate.fin_sent);
      if (pending && !candidate.blocked && !candidate.reset) {
        stream = &candidate;
        stream_id = next->first;
        break;
      }
      ++next;
    }
    std::array<ngtcp2_vec, kMaxVectors> vectors{};
    size_t vector_count = 0;
    if (stream) {
      // Skip what went into packets already.
      uint64_t skip = stream->sent - stream->acked;
      size_t offset = stream->front_offset;
      // With acked at 1000, sent at 1700, front_offset 100 and chunks of 500 and 800 bytes, skip
      // starts at 700. The first chunk has 400 left and is passed over, leaving 300; the second
      // gives a vector that starts at byte 300 and is 500 long.
      for (Bytes& chunk : stream->queue) {
        if (vector_count == vectors.size()) break;
        const size_t available = chunk.size() - offset;
        if (skip >= available) {
          skip -= available;
          offset = 0;
          continue;
        }
        vectors[vector_count].base = chunk.data() + offset + skip;
        vectors[vector_count].len = available - static_cast<size_t>(skip);
        ++vector_count;
        skip = 0;
        offset = 0;
      }
    }
    // Lets ngtcp2 hold a packet open while there is room, so that small pieces of several streams
    // can share it.
    uint32_t flags = NGTCP2_WRITE_STREAM_FLAG_MORE;
    if (stream && stream->fin) flags |= NGTCP2_WRITE_STREAM_FLAG_FIN;
    ngtcp2_pkt_info info{};
    ngtcp2_ssize accepted = -1;
    const ngtcp2_ssize size = ngtcp2_conn_writev_stream(conn_, &path.path, &info, packet_buffer_.data(), max_packet,
                                                        &accepted, flags, stream_id, vectors.data(), vector_count, now);
    if (stream && accepted > 0) stream->sent += static_cast<uint64_t>(accepted);
    // `accepted` is -1 when no frame of the stream was written, and 0 can be a frame with nothing
    // but the fin, hence the test for 0 or more.
    if (stream && stream->fin && accepted >= 0 && stream->sent == stream->written) stream->fin_sent = true;
    // The packet is unfinished and lives in packet_buffer_, so the loop must call ngtcp2 again
    // before anything else is written there. `next` stays put: the stream is chosen again if it
    // has more, otherwise the search moves on.
    if (size == NGTCP2_ERR_WRITE_MORE) continue;
    if (size == NGTCP2_ERR_STREAM_DATA_BLOCKED) {
      if (stream) stream->blocked = true;
      ++next;
      continue;
    }
    if (size == NGTCP2_ERR_STREAM_SHUT_WR || size == NGTCP2_ERR_STREAM_NOT_FOUND) {
      // Without this mark the loop would choose the same stream again and again.
      if (stream) stream->reset = true;
      continue;
    }
    if (size < 0) {
      error = static_cast<int>(size);
      break;
    }
    // Nothing is due, or congestion control or pacing holds it back; Expiry tells when to try
    // again.
    if (size == 0) break;
    if (!SendOnePacket(ByteView(packet_buffer_.data(), static_cast<size_t>(size)))) break;
    burst += static_cast<size_t>(size);
    // After a finished packet the turn passes to the next stream, so that one with a long queue
    // does not take the whole burst.
    if (stream) ++next;
  }
  // Tells ngtcp2 when this burst left, from which it works out when pacing allows the next.
  ngtcp2_conn_update_pkt_tx_time(conn_, now);
  // Cleared before the error handling and the visitor calls below, so that writes made from those
  // calls can flush again.
  flushing_ = false;
  if (error != 0) {
    HandleError(error, "write");
    return;
  }
  // The list is moved out first, because OnStreamSent may write and so start another Flush, which
  // refills sent_before_.
  for (const auto& [id, before] : std::exchange(sent_before_, {})) {
    if (closed_) return;
    const auto found = streams_.find(id);
    if (found != streams_.end() && found->second.sent != before) visitor_.OnStreamSent(id);
  }
}

// Adds to a list of (time, running total) samples. A sample keeps its first time while its total
// grows: acknowledgements at 0, 4 and 12 ms make two samples, at 0 and 12. Trimming leaves at
// least two samples, and the front one may be older than the window so that the window stays
// covered.
void ClientConnection::NoteAcknowledged(uint64_t bytes) {
  if (bytes == 0) return;
  acknowledged_total_ += bytes;
  const task::TimePoint now = task::Now();
  if (!acknowledged_.empty() && now - acknowledged_.back().first < kRateSampleSpacing) {
    acknowledged_.back().second = acknowledged_total_;
  } else {
    acknowledged_.emplace_back(now, acknowledged_total_);
  }
  while (acknowledged_.size() > 2 && now - acknowledged_[1].first > kRateWindow) acknowledged_.pop_front();
}

// Divides the growth since the oldest sample by the time up to now, so the rate falls when
// acknowledgements stop. Totals of 1500 at 0 ms and 31,500 at 20 ms, asked for at 20 ms, give
// 30,000 bytes over the minimum span of 100 ms: 300,000 bytes per second.
uint64_t ClientConnection::AcknowledgedRate() const {
  if (acknowledged_.size() < 2) return 0;
  const auto& [since, base] = acknowledged_.front();
  const task::Duration span = std::max(task::Now() - since, kShortestRateSpan);
  return (acknowledged_.back().second - base) * std::chrono::microseconds(std::chrono::seconds(1)).count() /
         static_cast<uint64_t>(span.count());
}

ConnectionStats ClientConnection::Stats() const {
  ConnectionStats stats;
  stats.bytes_sent = bytes_sent_;
  stats.bytes_received = bytes_received_;
  stats.packets_sent = packets_sent_;
  stats.packets_received = packets_received_;
  stats.packets_dropped = packets_dropped_;
  // Before Start there are just the counters; the remaining fields keep their defaults.
  if (!conn_) return stats;
  ngtcp2_conn_stat status;
  ngtcp2_conn_get_conn_stat(conn_, &status);
  // ngtcp2 reports UINT64_MAX until it has a round-trip sample, which becomes 0 here.
  stats.min_rtt =
      task::Duration(static_cast<int64_t>(status.min_rtt == UINT64_MAX ? 0 : status.min_rtt / NGTCP2_MICROSECONDS));
  stats.smoothed_rtt = task::Duration(static_cast<int64_t>(status.smoothed_rtt / NGTCP2_MICROSECONDS));
  stats.bandwidth = AcknowledgedRate();
  // The peak is updated just when Stats is called, so it covers the rates seen at those moments.
  // max_bandwidth_ is mutable because this method is const.
  max_bandwidth_ = std::max(max_bandwidth_, stats.bandwidth);
  stats.max_bandwidth = max_bandwidth_;
  stats.bytes_in_flight = status.bytes_in_flight;
  stats.congestion_window = status.cwnd;
  stats.version = ngtcp2_conn_get_negotiated_version(conn_);
  return stats;
}

}  // namespace platform::quic
