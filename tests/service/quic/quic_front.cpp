/*
 * Ends QUIC on a loopback UDP port and carries each stream over a TCP connection of its own to the
 * target port. One thread runs the loop: datagrams that are due go through Receive into ngtcp2,
 * whose callbacks open, fill and close the pipes. Pump then moves bytes between pipes and sockets,
 * and Write turns them into packets. Both directions pass through a queue ordered by due time,
 * which the link shapers fill. The setters reach the loop through two fields under a mutex, and
 * the destructor through a flag and an eventfd.
 */
#include "tests/service/quic/quic_front.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gnutls/crypto.h>
#include <gnutls/gnutls.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <ngtcp2/ngtcp2.h>
#include <ngtcp2/ngtcp2_crypto.h>
#include <ngtcp2/ngtcp2_crypto_gnutls.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <deque>
#include <map>
#include <queue>
#include <stdexcept>
#include <vector>

#include "tests/service/local_service.h"

namespace service {
namespace {

// QUIC works with TLS 1.3 only and has no use for the TLS compatibility mode, so both are settled
// here.
constexpr char kPriorities[] =
    "NORMAL:-VERS-ALL:+VERS-TLS1.3:-CIPHER-ALL:+AES-128-GCM:+AES-256-GCM:+CHACHA20-POLY1305:+AES-128-CCM:"
    "-GROUP-ALL:+GROUP-X25519:+GROUP-SECP256R1:+GROUP-SECP384R1:%DISABLE_TLS13_COMPAT_MODE";
// Short-header packets do not say how long their connection id is. Accept makes ids of this length
// and Receive decodes with it, so the two have to agree.
constexpr size_t kIdLength = 18;
constexpr size_t kMaxPacket = 1452;
// The front stops reading its target while this much waits unacknowledged for the client.
constexpr size_t kMaxUnacked = 4 << 20;
// How far the client may send ahead of the target. Pump reopens the window only by what the
// target's socket has taken, so this also bounds what `to_target` holds.
constexpr uint64_t kWindow = 8 << 20;
constexpr auto kTokenLifetime = std::chrono::hours(1);

// One monotonic clock serves the timers and the token stamps, so a change of the wall clock
// disturbs neither.
uint64_t NowNs() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

void Randomize(uint8_t* data, size_t size) { gnutls_rnd(GNUTLS_RND_RANDOM, data, size); }

std::string Key(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

}  // namespace

// Everything below runs on the front's thread.
struct QuicFront::Server {
  // The counters are stream offsets with acked <= sent <= queued, and `to_client` holds the bytes
  // from acked to queued. With chunks of 100 and 50 bytes and 30 acknowledged, queued is 150,
  // front_offset 30 and unacked() 120.
  struct Pipe {
    // -1 when the target could not be reached or the client reset the stream; Pump and the poll
    // list then pass over the pipe.
    int tcp = -1;
    std::string to_target;
    // A deque leaves its other strings in place when one is added or removed at an end, so
    // pointers already given to ngtcp2 stay good.
    std::deque<std::string> to_client;  // Unacknowledged bytes, which ngtcp2 may read again for a resend.
    size_t front_offset = 0;
    uint64_t acked = 0;
    uint64_t sent = 0;
    uint64_t queued = 0;
    // No more bytes will come from the target; those already queued are still sent.
    bool target_done = false;
    // Also set when the stream can no longer be written, so that Write stops picking the pipe for
    // its end.
    bool fin_sent = false;
    size_t unacked() const { return static_cast<size_t>(queued - acked); }
  };

  struct Connection {
    Server* server = nullptr;
    ngtcp2_conn* conn = nullptr;
    gnutls_session_t tls = nullptr;
    // The TLS session keeps the address of this field, so a Connection must not move; it is made
    // once and shared by pointer.
    ngtcp2_crypto_conn_ref ref{};
    sockaddr_storage peer{};
    socklen_t peer_size = 0;
    std::map<int64_t, Pipe> pipes;
    // Each key under which by_id may list this connection. Run erases them all at the end; one
    // that RemoveId has already taken out does no harm.
    std::vector<std::string> ids;
    // Nothing more is read or written; Run drops the connection at the end of the pass.
    bool finished = false;
    bool closing_sent = false;
    ~Connection() {
      for (auto& [id, pipe] : pipes) {
        if (pipe.tcp >= 0) close(pipe.tcp);
      }
      // The connection uses the TLS session as its handle, so it goes first.
      if (conn) ngtcp2_conn_del(conn);
      if (tls) gnutls_deinit(tls);
    }
  };

  struct Datagram {
    std::chrono::steady_clock::time_point due;
    std::string bytes;
    sockaddr_storage address{};
    socklen_t address_size = 0;
    // Together with std::greater this puts the earliest datagram on top. Datagrams due at the same
    // instant come out in no fixed order.
    bool operator>(const Datagram& other) const { return due > other.due; }
  };
  using DatagramQueue = std::priority_queue<Datagram, std::vector<Datagram>, std::greater<>>;

  QuicFront& front;
  int udp = -1;
  int wake = -1;
  std::atomic<bool> stopping = false;
  std::mutex mutex;  // Guards the two settings below.
  uint16_t target_port = 0;
  std::string certificate_host = kName;
  gnutls_certificate_credentials_t credentials = nullptr;
  std::string credentials_host;
  // This key and the secret below are made anew for each front, so tickets and tokens from an
  // earlier one do not work here.
  gnutls_datum_t ticket_key{};
  std::array<uint8_t, 32> token_secret{};
  // Several ids lead to the same connection; `connections` lists each one once, for the loop to
  // walk.
  std::map<std::string, std::shared_ptr<Connection>> by_id;
  std::vector<std::shared_ptr<Connection>> connections;
  DatagramQueue arriving;
  DatagramQueue leaving;
  const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();

  explicit Server(QuicFront& owner) : front(owner) {
    udp = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    // The port stays 0, so the system picks a free one, which port() reads back.
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (udp < 0 || bind(udp, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
      throw std::runtime_error("the QUIC front cannot bind");
    }
    const int buffer = 4 << 20;
    setsockopt(udp, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    setsockopt(udp, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
    wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    gnutls_session_ticket_key_generate(&ticket_key);
    Randomize(token_secret.data(), token_secret.size());
  }

  ~Server() {
    connections.clear();
    by_id.clear();
    if (credentials) gnutls_certificate_free_credentials(credentials);
    gnutls_free(ticket_key.data);
    close(udp);
    close(wake);
  }

  uint16_t port() const {
    sockaddr_in local{};
    socklen_t size = sizeof local;
    getsockname(udp, reinterpret_cast<sockaddr*>(&local), &size);
    return ntohs(local.sin_port);
  }

  LinkShaper::Time Elapsed() const {
    return std::chrono::duration_cast<LinkShaper::Time>(std::chrono::steady_clock::now() - start);
  }

  // Queues one copy for each delay that the shaper gives: an empty list drops the datagram, two
  // entries repeat it, and unequal delays can reorder it with others.
  void Shape(LinkShaper& shaper, DatagramQueue& queue, std::string bytes, const sockaddr_storage& address,
             socklen_t size) {
    const auto now = std::chrono::steady_clock::now();
    for (const LinkShaper::Time delay : shaper.Datagram(bytes.size(), Elapsed())) {
      queue.push({now + delay, bytes, address, size});
    }
  }

  // Loads a certificate only when the host has changed since the last load. The name is copied
  // under the mutex, so the loading does not hold up the setters.
  gnutls_certificate_credentials_t Credentials() {
    std::string host;
    {
      const std::lock_guard lock(mutex);
      host = certificate_host;
    }
    if (credentials && host == credentials_host) return credentials;
    if (credentials) gnutls_certificate_free_credentials(credentials);
    const Authority::HostCredentials pems = front.service_.authority().CredentialsFor(host);
    gnutls_certificate_allocate_credentials(&credentials);
    const gnutls_datum_t certificate{reinterpret_cast<unsigned char*>(const_cast<char*>(pems.certificate_pem.data())),
                                     static_cast<unsigned>(pems.certificate_pem.size())};
    const gnutls_datum_t key{reinterpret_cast<unsigned char*>(const_cast<char*>(pems.key_pem.data())),
                             static_cast<unsigned>(pems.key_pem.size())};
    gnutls_certificate_set_x509_key_mem(credentials, &certificate, &key, GNUTLS_X509_FMT_PEM);
    credentials_host = host;
    return credentials;
  }

  // ngtcp2's callbacks.
  static Connection& Of(void* user_data) { return *static_cast<Connection*>(user_data); }
  // The TLS helpers know only the session's pointer; this leads them from there to the connection.
  static ngtcp2_conn* GetConn(ngtcp2_crypto_conn_ref* ref) { return static_cast<Connection*>(ref->user_data)->conn; }
  static void Rand(uint8_t* dest, size_t size, const ngtcp2_rand_ctx*) { Randomize(dest, size); }

  static int NewId(ngtcp2_conn*, ngtcp2_cid* id, uint8_t* token, size_t length, void* user_data) {
    Connection& connection = Of(user_data);
    id->datalen = length;
    Randomize(id->data, length);
    Randomize(token, NGTCP2_STATELESS_RESET_TOKENLEN);
    const std::string key = Key(id->data, id->datalen);
    connection.ids.push_back(key);
    // ngtcp2 hands back a bare pointer, while by_id shares ownership, so the owning pointer is
    // looked up by address.
    for (const auto& shared : connection.server->connections) {
      if (shared.get() == &connection) connection.server->by_id[key] = shared;
    }
    return 0;
  }

  static int RemoveId(ngtcp2_conn*, const ngtcp2_cid* id, void* user_data) {
    Of(user_data).server->by_id.erase(Key(id->data, id->datalen));
    return 0;
  }

  // Gives the new stream its own connection to the target. The port is read at this moment, so
  // SetTarget affects only streams opened after it.
  static int StreamOpen(ngtcp2_conn*, int64_t stream_id, void* user_data) {
    Connection& connection = Of(user_data);
    Pipe& pipe = connection.pipes[stream_id];
    uint16_t port = 0;
    {
      const std::lock_guard lock(connection.server->mutex);
      port = connection.server->target_port;
    }
    pipe.tcp = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    target.sin_port = htons(port);
    const int one = 1;
    setsockopt(pipe.tcp, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // On loopback a connect is answered at once.
    if (port == 0 || connect(pipe.tcp, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0) {
      close(pipe.tcp);
      pipe.tcp = -1;
      // The stream stays, with an end but no bytes: Write sends the client an empty stream that
      // finishes, and the QUIC connection lives on. A nonzero return would fail the connection
      // instead.
      pipe.target_done = true;
      return 0;
    }
    // The connect above may block, but from here on Pump must not, since one thread serves all
    // connections.
    fcntl(pipe.tcp, F_SETFL, fcntl(pipe.tcp, F_GETFL) | O_NONBLOCK);
    return 0;
  }

  // Only stores the bytes. Pump passes them on, and only then gives the client room to send more.
  static int RecvStreamData(ngtcp2_conn*, uint32_t, int64_t stream_id, uint64_t, const uint8_t* data, size_t size,
                            void* user_data, void*) {
    Connection& connection = Of(user_data);
    const auto found = connection.pipes.find(stream_id);
    if (found != connection.pipes.end()) found->second.to_target.append(reinterpret_cast<const char*>(data), size);
    return 0;
  }

  // Frees what the client has confirmed. With chunks of 100 and 50 bytes and 30 acknowledged,
  // offset 30 and size 90 leave 90 to do: 70 finish the first chunk, 20 go to the second, and
  // acked becomes 120 with front_offset 20. A range that was already counted gives 0.
  static int Acked(ngtcp2_conn*, int64_t stream_id, uint64_t offset, uint64_t size, void* user_data, void*) {
    Connection& connection = Of(user_data);
    const auto found = connection.pipes.find(stream_id);
    if (found == connection.pipes.end()) return 0;
    Pipe& pipe = found->second;
    uint64_t done = std::max(pipe.acked, offset + size) - pipe.acked;
    while (done > 0 && !pipe.to_client.empty()) {
      const size_t take =
          static_cast<size_t>(std::min<uint64_t>(pipe.to_client.front().size() - pipe.front_offset, done));
      pipe.front_offset += take;
      pipe.acked += take;
      done -= take;
      if (pipe.front_offset == pipe.to_client.front().size()) {
        pipe.to_client.pop_front();
        pipe.front_offset = 0;
      }
    }
    return 0;
  }

  static int StreamClose(ngtcp2_conn*, uint32_t, int64_t stream_id, uint64_t, void* user_data, void*) {
    Connection& connection = Of(user_data);
    const auto found = connection.pipes.find(stream_id);
    if (found == connection.pipes.end()) return 0;
    if (found->second.tcp >= 0) close(found->second.tcp);
    connection.pipes.erase(found);
    return 0;
  }

  // The client gave up its side: so does the target's connection.
  static int StreamReset(ngtcp2_conn* conn, int64_t stream_id, uint64_t, uint64_t, void* user_data, void*) {
    Connection& connection = Of(user_data);
    const auto found = connection.pipes.find(stream_id);
    if (found == connection.pipes.end()) return 0;
    if (found->second.tcp >= 0) close(found->second.tcp);
    // With -1 the closing check in Write passes over this pipe, so a reset ends the stream and not
    // the whole connection.
    found->second.tcp = -1;
    // Nothing more is sent, but what went out stays until the stream closes: ngtcp2 may still resend from it.
    found->second.sent = found->second.queued;
    found->second.target_done = found->second.fin_sent = true;
    ngtcp2_conn_shutdown_stream(conn, stream_id, 0);
    return 0;
  }

  static int HandshakeCompleted(ngtcp2_conn* conn, void* user_data) {
    Connection& connection = Of(user_data);
    QuicFront& front = connection.server->front;
    ++front.handshakes_;
    if (gnutls_session_is_resumed(connection.tls)) ++front.resumed_;
    std::array<uint8_t, NGTCP2_CRYPTO_MAX_REGULAR_TOKENLEN> token{};
    // The token is bound to the client's address and lets its next connection prove that address
    // at once. When none can be made, the client simply goes without.
    const ngtcp2_ssize size = ngtcp2_crypto_generate_regular_token(
        token.data(), connection.server->token_secret.data(), connection.server->token_secret.size(),
        reinterpret_cast<const sockaddr*>(&connection.peer), connection.peer_size, NowNs());
    if (size > 0) ngtcp2_conn_submit_new_token(conn, token.data(), static_cast<size_t>(size));
    return 0;
  }

  void Accept(const std::string& bytes, const sockaddr_storage& from, socklen_t from_size) {
    ngtcp2_pkt_hd header;
    // Whatever cannot begin a connection is dropped without an answer, such as a late packet for a
    // connection that has gone.
    if (ngtcp2_accept(&header, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()) != 0) return;
    auto connection = std::make_shared<Connection>();
    connection->server = this;
    connection->peer = from;
    connection->peer_size = from_size;
    connection->ref.get_conn = &GetConn;
    connection->ref.user_data = connection.get();

    ngtcp2_callbacks callbacks{};
    callbacks.recv_client_initial = ngtcp2_crypto_recv_client_initial_cb;
    callbacks.recv_crypto_data = ngtcp2_crypto_recv_crypto_data_cb;
    callbacks.encrypt = ngtcp2_crypto_encrypt_cb;
    callbacks.decrypt = ngtcp2_crypto_decrypt_cb;
    callbacks.hp_mask = ngtcp2_crypto_hp_mask_cb;
    callbacks.update_key = ngtcp2_crypto_update_key_cb;
    callbacks.delete_crypto_aead_ctx = ngtcp2_crypto_delete_crypto_aead_ctx_cb;
    callbacks.delete_crypto_cipher_ctx = ngtcp2_crypto_delete_crypto_cipher_ctx_cb;
    callbacks.get_path_challenge_data = ngtcp2_crypto_get_path_challenge_data_cb;
    callbacks.version_negotiation = ngtcp2_crypto_version_negotiation_cb;
    callbacks.rand = &Rand;
    callbacks.get_new_connection_id = &NewId;
    callbacks.remove_connection_id = &RemoveId;
    callbacks.stream_open = &StreamOpen;
    callbacks.recv_stream_data = &RecvStreamData;
    callbacks.acked_stream_data_offset = &Acked;
    callbacks.stream_close = &StreamClose;
    callbacks.stream_reset = &StreamReset;
    callbacks.handshake_completed = &HandshakeCompleted;

    ngtcp2_settings settings;
    ngtcp2_settings_default(&settings);
    settings.initial_ts = NowNs();
    settings.max_tx_udp_payload_size = kMaxPacket;
    // The first byte marks the kind of token that HandshakeCompleted gives out. A token that fails
    // the check is left out, and the client is served as if it had sent none; a good one makes
    // ngtcp2 treat the address as validated.
    if (header.token.len > 0 && header.token.base[0] == NGTCP2_CRYPTO_TOKEN_MAGIC_REGULAR &&
        ngtcp2_crypto_verify_regular_token(header.token.base, header.token.len, token_secret.data(),
                                           token_secret.size(), reinterpret_cast<const sockaddr*>(&from), from_size,
                                           std::chrono::nanoseconds(kTokenLifetime).count(), NowNs()) == 0) {
      ++front.validated_tokens_;
      settings.token = header.token;
    }
    ngtcp2_transport_params params;
    ngtcp2_transport_params_default(&params);
    // The connection and each of its streams get the same window, so a single stream can use all
    // of it.
    params.initial_max_data = kWindow;
    params.initial_max_stream_data_bidi_remote = kWindow;
    // Each stream may hold a TCP socket, so this limits the sockets of one connection too. Streams
    // in one direction keep the default of none.
    params.initial_max_streams_bidi = 256;
    params.max_idle_timeout = std::chrono::nanoseconds(std::chrono::seconds(30)).count();
    // The client compares this with the id that it chose for its first packet and gives up if they
    // differ.
    params.original_dcid = header.dcid;

    ngtcp2_cid own{};
    own.datalen = kIdLength;
    Randomize(own.data, own.datalen);
    sockaddr_in local{};
    socklen_t local_size = sizeof local;
    getsockname(udp, reinterpret_cast<sockaddr*>(&local), &local_size);
    ngtcp2_path path{};
    path.local.addr = reinterpret_cast<sockaddr*>(&local);
    path.local.addrlen = local_size;
    path.remote.addr = reinterpret_cast<sockaddr*>(&connection->peer);
    path.remote.addrlen = from_size;
    if (ngtcp2_conn_server_new(&connection->conn, &header.scid, &own, &path, header.version, &callbacks, &settings,
                               &params, nullptr, connection.get()) != 0) {
      connection->conn = nullptr;
      return;
    }
    // Allows data before the handshake ends. QUIC leaves out the TLS message that marks the end of
    // such data, hence the last flag.
    gnutls_init(&connection->tls, GNUTLS_SERVER | GNUTLS_ENABLE_EARLY_DATA | GNUTLS_NO_END_OF_EARLY_DATA);
    gnutls_priority_set_direct(connection->tls, kPriorities, nullptr);
    ngtcp2_crypto_gnutls_configure_server_session(connection->tls);
    // All sessions share the key, so a ticket from one connection can resume in another.
    gnutls_session_ticket_enable_server(connection->tls, &ticket_key);
    gnutls_credentials_set(connection->tls, GNUTLS_CRD_CERTIFICATE, Credentials());
    // The length leaves out the closing zero of the literal. As the protocol is mandatory, a
    // client that offers another one fails the handshake.
    gnutls_datum_t alpn{reinterpret_cast<unsigned char*>(const_cast<char*>(kAlpn)),
                        static_cast<unsigned>(sizeof kAlpn - 1)};
    gnutls_alpn_set_protocols(connection->tls, &alpn, 1, GNUTLS_ALPN_MANDATORY);
    // The callbacks of ngtcp2's GnuTLS helper expect exactly this reference as the session's
    // pointer.
    gnutls_session_set_ptr(connection->tls, &connection->ref);
    ngtcp2_conn_set_tls_native_handle(connection->conn, connection->tls);

    const std::string key = Key(own.data, own.datalen);
    connection->ids.push_back(key);
    by_id[key] = connection;
    // The client keeps using the id that it made up until it has seen ours, and Receive looks the
    // new connection up by it right after this call.
    by_id[Key(header.dcid.data, header.dcid.datalen)] = connection;
    connection->ids.push_back(Key(header.dcid.data, header.dcid.datalen));
    connections.push_back(connection);
    ++front.open_connections_;
  }

  void Receive(const Datagram& datagram) {
    ngtcp2_version_cid ids;
    const auto* data = reinterpret_cast<const uint8_t*>(datagram.bytes.data());
    // Fails for a malformed header and also for a version that ngtcp2 does not support; both are
    // ignored.
    if (ngtcp2_pkt_decode_version_cid(&ids, data, datagram.bytes.size(), kIdLength) != 0) return;
    auto found = by_id.find(Key(ids.dcid, ids.dcidlen));
    if (found == by_id.end()) {
      Accept(datagram.bytes, datagram.address, datagram.address_size);
      found = by_id.find(Key(ids.dcid, ids.dcidlen));
      // Still unknown means that Accept refused the packet.
      if (found == by_id.end()) return;
    }
    // This copy keeps the connection alive while ngtcp2 reads, as RemoveId may erase the entry
    // that was found.
    const std::shared_ptr<Connection> connection = found->second;
    if (connection->finished) return;
    sockaddr_in local{};
    socklen_t local_size = sizeof local;
    getsockname(udp, reinterpret_cast<sockaddr*>(&local), &local_size);
    sockaddr_storage peer = datagram.address;
    ngtcp2_path path{};
    path.local.addr = reinterpret_cast<sockaddr*>(&local);
    path.local.addrlen = local_size;
    path.remote.addr = reinterpret_cast<sockaddr*>(&peer);
    path.remote.addrlen = datagram.address_size;
    ngtcp2_pkt_info info{};
    const int result = ngtcp2_conn_read_pkt(connection->conn, &path, &info, data, datagram.bytes.size(), NowNs());
    if (result != 0) {
      // Draining means that the client has closed, after which nothing may be sent. Other errors
      // are reported to it.
      if (result != NGTCP2_ERR_DRAINING) CloseConnection(*connection, result);
      connection->finished = true;
    }
  }

  void SendPacket(Connection& connection, const uint8_t* data, size_t size) {
    Shape(front.to_client_, leaving, std::string(reinterpret_cast<const char*>(data), size), connection.peer,
          connection.peer_size);
  }

  // Sends at most one closing packet. An error of 0 stands for a target that closed and gives the
  // application code kUpstreamClosed; other values become transport errors.
  void CloseConnection(Connection& connection, int library_error) {
    if (connection.closing_sent) return;
    connection.closing_sent = true;
    ngtcp2_connection_close_error error;
    ngtcp2_connection_close_error_default(&error);
    if (library_error == 0) {
      static constexpr char kReason[] = "upstream closed";
      ngtcp2_connection_close_error_set_application_error(
          &error, kUpstreamClosed, reinterpret_cast<const uint8_t*>(kReason), sizeof kReason - 1);
    } else {
      ngtcp2_connection_close_error_set_transport_error_liberr(&error, library_error, nullptr, 0);
    }
    std::array<uint8_t, kMaxPacket> packet{};
    ngtcp2_path_storage path;
    ngtcp2_path_storage_zero(&path);
    ngtcp2_pkt_info info{};
    const ngtcp2_ssize size = ngtcp2_conn_write_connection_close(connection.conn, &path.path, &info, packet.data(),
                                                                 packet.size(), &error, NowNs());
    if (size > 0) SendPacket(connection, packet.data(), static_cast<size_t>(size));
  }

  // Moves bytes between each pipe's target and its stream.
  void Pump(Connection& connection) {
    for (auto& [id, pipe] : connection.pipes) {
      if (pipe.tcp < 0) continue;
      while (!pipe.to_target.empty()) {
        const ssize_t written = send(pipe.tcp, pipe.to_target.data(), pipe.to_target.size(), MSG_NOSIGNAL);
        // A full socket buffer ends the round and the rest stays for the next pass. A broken
        // connection is noticed by the recv below.
        if (written <= 0) break;
        pipe.to_target.erase(0, static_cast<size_t>(written));
        // Opens the stream's and the connection's window by what the target took, so a slow target
        // slows the client down.
        ngtcp2_conn_extend_max_stream_offset(connection.conn, id, static_cast<uint64_t>(written));
        ngtcp2_conn_extend_max_offset(connection.conn, static_cast<uint64_t>(written));
      }
      // The limit is tested before each read, so one chunk may exceed it: from 4,194,303
      // unacknowledged bytes a full read of 65,536 leads to 4,259,839.
      while (!pipe.target_done && pipe.unacked() < kMaxUnacked) {
        std::string chunk(64 * 1024, '\0');
        const ssize_t got = recv(pipe.tcp, chunk.data(), chunk.size(), 0);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
          pipe.target_done = true;
          break;
        }
        if (got < 0) break;
        chunk.resize(static_cast<size_t>(got));
        pipe.queued += chunk.size();
        pipe.to_client.push_back(std::move(chunk));
      }
    }
  }

  // Sends what ngtcp2 allows, in at most 64 rounds, so that one busy connection cannot keep the
  // loop from the others.
  void Write(Connection& connection) {
    if (connection.finished || connection.closing_sent) return;
    std::array<uint8_t, kMaxPacket> packet{};
    ngtcp2_path_storage path;
    ngtcp2_path_storage_zero(&path);
    const uint64_t now = NowNs();
    for (int packets = 0; packets < 64; ++packets) {
      Pipe* pipe = nullptr;
      int64_t stream_id = -1;
      // Takes the lowest stream id with bytes or an end to send. With none, the id stays -1 and
      // ngtcp2 writes only its own frames, such as acknowledgements.
      for (auto& [id, candidate] : connection.pipes) {
        if (candidate.sent < candidate.queued || (candidate.target_done && !candidate.fin_sent)) {
          pipe = &candidate;
          stream_id = id;
          break;
        }
      }
      std::vector<ngtcp2_vec> vectors;
      if (pipe) {
        // Steps over bytes that are sent but not acknowledged. With chunks of 100 and 50, acked 30
        // and sent 120, skip is 90: the first chunk has 70 left and is passed, skip becomes 20,
        // and the second gives its last 30 bytes.
        uint64_t skip = pipe->sent - pipe->acked;
        size_t offset = pipe->front_offset;
        for (std::string& chunk : pipe->to_client) {
          const size_t available = chunk.size() - offset;
          if (skip >= available) {
            skip -= available;
            offset = 0;
            continue;
          }
          vectors.push_back({reinterpret_cast<uint8_t*>(chunk.data()) + offset + skip, available - skip});
          skip = 0;
          offset = 0;
          if (vectors.size() == 16) break;
        }
      }
      // ngtcp2 may keep the packet open for more frames and return NGTCP2_ERR_WRITE_MORE. The next
      // round then goes on in the same buffer, which must not be touched in between.
      uint32_t flags = NGTCP2_WRITE_STREAM_FLAG_MORE;
      if (pipe && pipe->target_done) flags |= NGTCP2_WRITE_STREAM_FLAG_FIN;
      ngtcp2_pkt_info info{};
      ngtcp2_ssize accepted = -1;
      const ngtcp2_ssize size =
          ngtcp2_conn_writev_stream(connection.conn, &path.path, &info, packet.data(), packet.size(), &accepted, flags,
                                    stream_id, vectors.data(), vectors.size(), now);
      if (pipe && accepted > 0) pipe->sent += static_cast<uint64_t>(accepted);
      // accepted stays -1 when no stream frame was written; 0 counts, since an empty stream ends
      // with a frame without bytes.
      if (pipe && pipe->target_done && accepted >= 0 && pipe->sent == pipe->queued) pipe->fin_sent = true;
      if (size == NGTCP2_ERR_WRITE_MORE) continue;
      if (size == NGTCP2_ERR_STREAM_DATA_BLOCKED || size == NGTCP2_ERR_STREAM_SHUT_WR ||
          size == NGTCP2_ERR_STREAM_NOT_FOUND) {
        // Nothing more of this stream now; send what else there is.
        if (pipe) pipe->fin_sent = pipe->fin_sent || size != NGTCP2_ERR_STREAM_DATA_BLOCKED;
        // Also completes a packet that earlier rounds left open, whose frames would otherwise not
        // go out.
        const ngtcp2_ssize other =
            ngtcp2_conn_write_pkt(connection.conn, &path.path, &info, packet.data(), packet.size(), now);
        if (other > 0) SendPacket(connection, packet.data(), static_cast<size_t>(other));
        break;
      }
      if (size < 0) {
        CloseConnection(connection, static_cast<int>(size));
        connection.finished = true;
        return;
      }
      // There is nothing to send, or congestion control holds it back until an acknowledgement or
      // a timer.
      if (size == 0) break;
      SendPacket(connection, packet.data(), static_cast<size_t>(size));
    }
    // Tells ngtcp2 when this burst went out, from which it paces the next one.
    ngtcp2_conn_update_pkt_tx_time(connection.conn, now);
    // A target that closed and whose bytes the client has all acknowledged ends the connection.
    for (const auto& [id, pipe] : connection.pipes) {
      // One such pipe is enough, whatever the other streams are doing. Those without a socket,
      // refused or reset, do not count.
      if (pipe.tcp >= 0 && pipe.target_done && pipe.fin_sent && pipe.unacked() == 0) {
        CloseConnection(connection, 0);
        connection.finished = true;
        return;
      }
    }
  }

  void Expire(Connection& connection) {
    if (connection.finished) return;
    const ngtcp2_tstamp expiry = ngtcp2_conn_get_expiry(connection.conn);
    if (expiry > NowNs()) return;
    // Timers cover lost packets as well as the idle limit. A failure, as when the connection has
    // been idle too long, ends it without a closing packet.
    if (ngtcp2_conn_handle_expiry(connection.conn, NowNs()) != 0) connection.finished = true;
  }

  void Run() {
    std::vector<pollfd> watched;
    while (!stopping) {
      const auto now = std::chrono::steady_clock::now();
      while (!arriving.empty() && arriving.top().due <= now) {
        const Datagram datagram = arriving.top();
        arriving.pop();
        Receive(datagram);
      }
      // Pump comes before Write so that bytes and window updates gained in this pass leave in its
      // packets.
      for (const auto& connection : std::vector(connections)) {
        Expire(*connection);
        Pump(*connection);
        Write(*connection);
      }
      while (!leaving.empty() && leaving.top().due <= std::chrono::steady_clock::now()) {
        const Datagram& datagram = leaving.top();
        // The result is not looked at: a datagram that fails to go out is a lost one, and QUIC
        // resends its contents.
        sendto(udp, datagram.bytes.data(), datagram.bytes.size(), 0,
               reinterpret_cast<const sockaddr*>(&datagram.address), datagram.address_size);
        leaving.pop();
      }
      // A closing packet may still wait in `leaving`; it holds its own bytes and address, so it
      // goes out although the connection is gone.
      std::erase_if(connections, [&](const std::shared_ptr<Connection>& connection) {
        if (!connection->finished) return false;
        for (const std::string& id : connection->ids) by_id.erase(id);
        --front.open_connections_;
        return true;
      });

      // The longest sleep. Queued datagrams and connection timers can only shorten it.
      auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
      if (!arriving.empty()) deadline = std::min(deadline, arriving.top().due);
      if (!leaving.empty()) deadline = std::min(deadline, leaving.top().due);
      const uint64_t now_ns = NowNs();
      for (const auto& connection : connections) {
        const ngtcp2_tstamp expiry = ngtcp2_conn_get_expiry(connection->conn);
        if (expiry <= now_ns) {
          deadline = std::chrono::steady_clock::now();
        } else if (expiry != UINT64_MAX) {
          deadline = std::min(deadline, std::chrono::steady_clock::now() + std::chrono::nanoseconds(expiry - now_ns));
        }
      }
      watched.assign({{udp, POLLIN, 0}, {wake, POLLIN, 0}});
      for (const auto& connection : connections) {
        for (const auto& [id, pipe] : connection->pipes) {
          if (pipe.tcp < 0) continue;
          short events = 0;
          // The same conditions as in Pump. Without the second, a readable socket that Pump will
          // not read would make poll return at once, again and again.
          if (!pipe.target_done && pipe.unacked() < kMaxUnacked) events |= POLLIN;
          if (!pipe.to_target.empty()) events |= POLLOUT;
          if (events) watched.push_back({pipe.tcp, events, 0});
        }
      }
      const auto wait =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      // The cast rounds down, so 1.7 ms left would become 1 and wake the loop too early; with one
      // added it waits 2.
      poll(watched.data(), watched.size(), static_cast<int>(std::max<int64_t>(0, wait.count() + 1)));
      for (;;) {
        Datagram datagram;
        // Larger than any UDP payload, so no datagram is cut short.
        datagram.bytes.resize(65536);
        datagram.address_size = sizeof datagram.address;
        const ssize_t got = recvfrom(udp, datagram.bytes.data(), datagram.bytes.size(), 0,
                                     reinterpret_cast<sockaddr*>(&datagram.address), &datagram.address_size);
        if (got <= 0) break;
        datagram.bytes.resize(static_cast<size_t>(got));
        // Even without a delay a datagram goes through the queue and is handled at the start of
        // the next pass.
        Shape(front.to_front_, arriving, std::move(datagram.bytes), datagram.address, datagram.address_size);
      }
    }
  }
};

QuicFront::QuicFront(LocalService& service) : service_(service), server_(std::make_unique<Server>(*this)) {
  port_ = server_->port();
  service.SetSetting("quic_name", kName);
  service.SetSetting("quic_alpn", kAlpn);
  // Comes last: the socket is bound and the port known by now, and the loop finds everything in
  // place.
  thread_ = std::thread([this] { Run(); });
}

QuicFront::~QuicFront() {
  // The flag goes before the write, so that the loop sees it once poll wakes. Joining before the
  // members are destroyed keeps the server alive for as long as the thread uses it.
  server_->stopping = true;
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = write(server_->wake, &one, sizeof one);
  thread_.join();
}

void QuicFront::Run() { server_->Run(); }

// Streams that are already open keep their old target. With port 0 new streams end at once without
// data.
void QuicFront::SetTarget(uint16_t tcp_port) {
  const std::lock_guard lock(server_->mutex);
  server_->target_port = tcp_port;
}

// Takes effect with the next connection that is accepted, when Credentials notices the new name.
void QuicFront::PresentCertificateFor(const std::string& host) {
  const std::lock_guard lock(server_->mutex);
  server_->certificate_host = host;
}

}  // namespace service
