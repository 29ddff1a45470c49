/*
 * Keeps one live session per server address, so that clients asking for the same address share a
 * connection. A QuicStreamRequest comes in through Create, waits in job_requests_ as a raw pointer
 * while jobs connect, and takes itself out through CancelRequest in its destructor, so the factory
 * must outlive the requests. The three maps are keyed by address and have no lock, which is why
 * their use has to stay on one thread.
 */
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/task/runner.h"
#include "rtc/quic/nimbo/quic/nimbo_client_socket_factory.h"
#include "rtc/quic/nimbo/quic/quic_config.h"
#include "rtc/quic/nimbo/quic/quic_crypto_client_config.h"
#include "rtc/quic/nimbo/quic/quic_disk_cached_nimbo_server_info_factory.h"
#include "rtc/quic/nimbo/quic/quic_nimbo_crypto_client_stream.h"
#include "rtc/quic/nimbo/quic/quic_server_id.h"

namespace nimbo {

class QuicNimboClientSession;
class QuicStreamRequest;

// Sessions to server addresses, shared by the clients: a request is answered from the pair's active session, joins
// the pair's running job, or starts one. Made on the context's thread, used and destroyed on the network thread.
class QuicNimboSessionFactory {
 public:
  // Results besides the network kit's.
  static constexpr int kQuicProtocolError = -356;
  static constexpr int kQuicHandshakeFailed = -358;
  static constexpr int kConnectionCancelled = 70;

  struct Params {
    bool require_confirmation = true;
    NimboClientSocketFactory* socket_factory = nullptr;
    QuicNimboCryptoClientStreamFactory* crypto_stream_factory = nullptr;
    bool force_hol_blocking = false;
    int cert_verify_flags = 0;
    QuicTagVector connection_options;
    int idle_connection_timeout_seconds = 240;
    int max_idle_time_before_crypto_handshake_seconds = 4;
    int max_time_before_crypto_handshake_seconds = 8;
    int max_packet_length = 1350;
    int socket_send_buffer_size = 29040;
    bool migrate_sessions = false;
    bool do_not_fragment = false;
    bool store_server_configs_on_disk = false;
    std::string server_config_cache_dir;
    int ping_timeout_ms = 60000;
  };

  struct QuicSessionKey {
    HostPortPair host_port_pair;
    QuicServerId server_id;
    auto operator<=>(const QuicSessionKey&) const = default;
  };

  class Job;

  explicit QuicNimboSessionFactory(Params params);
  // Defined out of line because Job and QuicNimboClientSession are incomplete types here, and the
  // unique_ptr members need the full types to destroy what they own.
  ~QuicNimboSessionFactory();

  void set_task_runner(platform::task::RunnerPtr runner) { runner_ = std::move(runner); }

  // A result of -1 means the request has to wait: QuicStreamRequest::Request notes the pair on
  // that value and treats other results as final.
  int Create(const QuicServerId& server_id, const HostPortPair& pair, bool bbr, QuicStreamRequest* request);
  void CancelRequest(QuicStreamRequest* request);
  void CloseSession(const HostPortPair& pair);
  void CloseAllSessions(int net_error, int quic_error);
  void OnSessionClosed(QuicNimboClientSession* session);

  // Looks for the key alone, so an entry must leave the map together with its session or the
  // address goes on counting as connected.
  bool __HasActiveSession(const HostPortPair& pair) const { return active_sessions_.contains(pair); }
  bool __HasActiveJob(const HostPortPair& pair) const { return active_jobs_.contains(pair); }
  QuicNimboClientSession* active_session(const HostPortPair& pair) const;
  bool require_confirmation() const { return params_.require_confirmation; }

 private:
  friend class Job;

  int __CreateSession(const QuicSessionKey& key, std::shared_ptr<QuicNimboServerInfo> server_info, bool bbr,
                      std::unique_ptr<QuicNimboClientSession>* session);
  void __ActivateSession(const QuicSessionKey& key, std::unique_ptr<QuicNimboClientSession> session);
  void __OnJobComplete(Job* job, int result);

  const Params params_;
  QuicConfig config_;
  QuicCryptoClientConfig crypto_config_;
  std::map<HostPortPair, std::unique_ptr<QuicNimboClientSession>> active_sessions_;
  // A set of unique_ptr cannot be searched with a raw Job pointer, so finding the job that
  // __OnJobComplete names takes a walk through the pair's set.
  std::map<HostPortPair, std::set<std::unique_ptr<Job>>> active_jobs_;
  std::map<HostPortPair, std::set<QuicStreamRequest*>> job_requests_;
  std::unique_ptr<QuicDiskCachedNimboServerInfoFactory> server_info_factory_;
  platform::net::EndPoint local_address_;
  platform::task::RunnerPtr runner_;
};

}  // namespace nimbo
