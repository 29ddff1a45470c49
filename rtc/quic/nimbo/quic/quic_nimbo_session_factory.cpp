/*
 * Gives stream requests a QUIC session for a host and port, sharing one session per pair. Create
 * returns a live session at once, joins a running job or starts a new one. A job creates the
 * session, runs the crypto handshake and moves the session into active_sessions_. If the handshake
 * has to wait, Create returns -1, and the job later reports to the waiting requests through
 * __OnJobComplete. Sessions that close leave the map through OnSessionClosed.
 */
#include "rtc/quic/nimbo/quic/quic_nimbo_session_factory.h"

#include "platform/base/random.h"
#include "platform/net/error.h"
#include "rtc/mistra_base/log/log.h"
#include "rtc/quic/nimbo/quic/quic_nimbo_client_session.h"
#include "rtc/quic/nimbo/quic/quic_stream_request.h"

namespace nimbo {
namespace {

// What a connection of this layer may have in flight before the peer reads it.
constexpr uint64_t kSessionWindow = 25165824;
// 16 MiB against 24 MiB for the session, so one stream can take up at most two thirds of the
// session's window.
constexpr uint64_t kStreamWindow = 16777216;
constexpr int kMaxUndecryptablePackets = 100;
// A job gives up after this many client hellos across stateless rejects.
constexpr int kMaxClientHellos = 2;
constexpr int kQuicStatelessReject = 72;
constexpr int kQuicProofInvalid = 42;
constexpr int kAborted = -3;

}  // namespace

// One connect attempt towards one pair. Network thread.
class QuicNimboSessionFactory::Job {
 public:
  // kNone ends the loop. DoLoop resets the state to it before each step, so a step that wants
  // another one must set it.
  enum State { kNone = 0, kConnect = 1, kConnectComplete = 3 };

  Job(QuicNimboSessionFactory* factory, QuicSessionKey key, std::shared_ptr<QuicNimboServerInfo> server_info, bool bbr)
      : factory_(factory), key_(std::move(key)), server_info_(std::move(server_info)), bbr_(bbr) {}

  const QuicSessionKey& key() const { return key_; }

  int Run() {
    next_state_ = kConnect;
    const int result = DoLoop(0);
    return result < 0 ? result : 0;
  }

 private:
  int DoLoop(int result) {
    // A result of -1 means the handshake is waiting. The loop then stops with next_state_ still
    // set, and OnIOComplete resumes from there.
    while (next_state_ != kNone && result != -1) {
      const State state = std::exchange(next_state_, kNone);
      result = state == kConnect ? DoConnect() : DoConnectComplete(result);
    }
    return result;
  }

  int DoConnect() {
    // Set before any work, so early errors and a later callback both continue in
    // DoConnectComplete.
    next_state_ = kConnectComplete;
    // The server info is passed as a copy of the shared pointer, because a retry after a stateless
    // reject needs it again.
    if (const int created = factory_->__CreateSession(key_, server_info_, bbr_, &session_); created != 0) {
      return created;
    }
    if (!session_->IsConnected()) return platform::net::kConnectionClosed;
    session_->StartReading();
    // Starting to read may process packets at once and close the session, so the connection is
    // checked again before the handshake.
    if (!session_->IsConnected()) return kQuicProtocolError;
    const int result = session_->CryptoConnect(factory_->params_.require_confirmation,
                                               lifetime_.Guard([this](int result) { OnIOComplete(result); }));
    if (!session_->IsConnected() && session_->error() == kQuicProofInvalid) return kQuicHandshakeFailed;
    return result;
  }

  int DoConnectComplete(int result) {
    if (session_ && session_->error() == kQuicStatelessReject) {
      // The total runs across retries. With one hello per session, totals 1 and 2 try again and 3
      // gives up.
      num_sent_client_hellos_ += session_->GetNumSentClientHellos();
      if (num_sent_client_hellos_ > kMaxClientHellos) return kQuicHandshakeFailed;
      next_state_ = kConnect;
      // Zero with kConnect set keeps the loop going, and the next DoConnect replaces the rejected
      // session.
      return 0;
    }
    if (result != 0) return result;
    // Ownership moves to the factory here. After an error the session stays with the job and is
    // destroyed with it.
    factory_->__ActivateSession(key_, std::move(session_));
    return 0;
  }

  void OnIOComplete(int result) {
    // The session may not be destroyed inside its own callback: run the rest from the runner.
    factory_->runner_->Post(lifetime_.Guard([this, result] {
      const int looped = DoLoop(result);
      if (looped != -1 && completion_) {
        // Cleared before the report, so the job reports once. The call below destroys the job, and
        // no member may be touched after it.
        completion_ = false;
        factory_->__OnJobComplete(this, looped);
      }
    }));
  }

  QuicNimboSessionFactory* const factory_;
  const QuicSessionKey key_;
  std::shared_ptr<QuicNimboServerInfo> server_info_;
  std::unique_ptr<QuicNimboClientSession> session_;
  State next_state_ = kNone;
  bool completion_ = true;
  int num_sent_client_hellos_ = 0;
  const bool bbr_;
  platform::task::Lifetime lifetime_;
};

QuicNimboSessionFactory::QuicNimboSessionFactory(Params params)
    : params_(std::move(params)),
      config_(InitializeQuicConfig(params_.connection_options)),
      crypto_config_(ProofNimboVerifier()) {
  // Without both the flag and a directory the factory pointer stays null, and sessions start with
  // no stored server state.
  if (params_.store_server_configs_on_disk && !params_.server_config_cache_dir.empty()) {
    server_info_factory_ = std::make_unique<QuicDiskCachedNimboServerInfoFactory>(params_.server_config_cache_dir +
                                                                                  "/" + kFolderName + "/" + kFileName);
  }
}

QuicNimboSessionFactory::~QuicNimboSessionFactory() {
  // Each close takes its session out of the map; the streams still open report to their clients first.
  CloseAllSessions(kAborted, kConnectionCancelled);
  active_jobs_.clear();
  job_requests_.clear();
}

// The map keeps ownership, and the pointer may belong to a session that is no longer connected.
QuicNimboClientSession* QuicNimboSessionFactory::active_session(const HostPortPair& pair) const {
  const auto found = active_sessions_.find(pair);
  return found == active_sessions_.end() ? nullptr : found->second.get();
}

int QuicNimboSessionFactory::Create(const QuicServerId& server_id, const HostPortPair& pair, bool bbr,
                                    QuicStreamRequest* request) {
  // A session that has closed and waits for its removal serves nobody: a new one replaces it.
  if (const QuicNimboClientSession* stale = active_session(pair); stale && !stale->IsConnected()) {
    active_sessions_.erase(pair);
  }
  // Returning 0 means the request already has its session and gets no completion call.
  if (QuicNimboClientSession* session = active_session(pair)) {
    request->SetSession(session);
    return 0;
  }
  // One job serves all requests for a pair, so the bbr flag and server id of a later request have
  // no effect on it.
  if (active_jobs_.contains(pair)) {
    job_requests_[pair].insert(request);
    return -1;
  }
  // Must be set before the job runs, since both the session and the job's posted completion use
  // it.
  if (!runner_) runner_ = platform::task::CurrentRunner();
  std::shared_ptr<QuicNimboServerInfo> server_info;
  if (server_info_factory_) server_info = server_info_factory_->GetForServer(server_id);
  auto job = std::make_unique<Job>(this, QuicSessionKey{pair, server_id}, std::move(server_info), bbr);
  const int result = job->Run();
  if (result == -1) {
    // Registering after Run is early enough, because OnIOComplete posts its work and can't report
    // before Create returns.
    job_requests_[pair].insert(request);
    active_jobs_[pair].insert(std::move(job));
    return -1;
  }
  job.reset();
  if (result == 0) {
    if (QuicNimboClientSession* session = active_session(pair)) {
      request->SetSession(session);
      return 0;
    }
    // Reached when the job reports no error but activated nothing. Run turns a positive result
    // into 0, while DoConnectComplete activates a session only for exactly 0.
    return kQuicProtocolError;
  }
  return result;
}

void QuicNimboSessionFactory::CancelRequest(QuicStreamRequest* request) {
  MISTRA_LOG(kInfo, "quic stream request cancelling request.");
  for (const HostPortPair& pair : request->waiting_pairs()) {
    const auto found = job_requests_.find(pair);
    if (found == job_requests_.end()) continue;
    MISTRA_LOG(kInfo, "quic stream request deleted for {}", pair.ToString());
    // Only the waiting entry goes. The job runs on, and a session it completes is kept for later
    // requests.
    found->second.erase(request);
  }
}

void QuicNimboSessionFactory::CloseSession(const HostPortPair& pair) {
  if (QuicNimboClientSession* session = active_session(pair)) {
    session->CloseConnection(kConnectionCancelled, "keeping alive closed", false);
  }
}

// The loop ends only because each close removes its session from the map. It takes the first entry
// anew each time, as the removal invalidates iterators.
void QuicNimboSessionFactory::CloseAllSessions(int net_error, int quic_error) {
  while (!active_sessions_.empty()) active_sessions_.begin()->second->CloseSessionOnError(net_error, quic_error);
}

void QuicNimboSessionFactory::OnSessionClosed(QuicNimboClientSession* session) {
  // Only the pair's entry that holds this very session: a session that a job still owns is the job's to end, and a
  // newer session of the same pair stays.
  const auto found = active_sessions_.find(session->host_port_pair());
  if (found != active_sessions_.end() && found->second.get() == session) active_sessions_.erase(found);
}

int QuicNimboSessionFactory::__CreateSession(const QuicSessionKey& key,
                                             std::shared_ptr<QuicNimboServerInfo> server_info, bool bbr,
                                             std::unique_ptr<QuicNimboClientSession>* session) {
  std::unique_ptr<DatagramNimboSocket> socket =
      params_.socket_factory->CreateDatagramNimboSocket(UDPNimboClientSocket::kDefaultBind, nullptr);
  // The host must be a literal IP address; names are not resolved here.
  const auto address = platform::net::IpAddress::Parse(key.host_port_pair.host);
  if (!address) return platform::net::kFailed;
  const platform::net::EndPoint peer{*address, key.host_port_pair.port};
  // A session that may migrate gets an unconnected socket, and the peer address is passed in its
  // parameters instead.
  if (!params_.migrate_sessions) {
    if (const int connected = socket->Connect(peer); connected != 0) return connected;
  }
  if (params_.do_not_fragment) {
    const int result = socket->SetDoNotFragment();
    // A platform that can't set the flag is accepted; other errors end the attempt.
    if (result != 0 && result != kErrNotImplemented) return result;
  }
  if (const int result = socket->SetSendBufferSize(params_.socket_send_buffer_size); result != 0) return result;
  // Holds the address of the latest socket only, and must be read before the socket moves into the
  // session parameters.
  socket->GetLocalAddress(&local_address_);

  // Over TLS the cached state is the session ticket, the address token and the chain.
  QuicCryptoClientConfig::CachedState& cached = crypto_config_.LookupOrCreate(key.server_id);
  // State already in memory wins over the stored one, which only fills an empty entry.
  if (cached.empty() && server_info) {
    const QuicNimboServerInfo::State& stored = server_info->state();
    cached.ticket = stored.server_config;
    cached.token = stored.source_address_token;
    cached.chain = stored.certs;
  }

  // Changed on a copy, so one connection's settings, such as the bbr tag, don't reach the next.
  QuicConfig config = config_;
  config.max_undecryptable_packets = kMaxUndecryptablePackets;
  config.initial_session_flow_control_window = kSessionWindow;
  config.initial_stream_flow_control_window = kStreamWindow;
  config.bytes_for_connection_id = 0;
  config.max_time_before_crypto_handshake_seconds = params_.max_time_before_crypto_handshake_seconds;
  config.max_idle_time_before_crypto_handshake_seconds = params_.max_idle_time_before_crypto_handshake_seconds;
  config.idle_network_timeout_seconds = params_.idle_connection_timeout_seconds;
  if (bbr) {
    config.connection_options.push_back(kTBBR);
    // The client options are replaced by the full list, so the debugger, which looks only there,
    // also sees kTBBR.
    config.client_connection_options = config.connection_options;
  }
  config.force_hol_blocking = params_.force_hol_blocking;

  QuicNimboClientSession::Params session_params;
  session_params.runner = runner_;
  session_params.socket = std::move(socket);
  session_params.peer = peer;
  session_params.factory = this;
  session_params.crypto_stream_factory = params_.crypto_stream_factory;
  session_params.server_id = key.server_id;
  session_params.host_port_pair = key.host_port_pair;
  session_params.server_info = std::move(server_info);
  session_params.cert_verify_flags = params_.cert_verify_flags;
  session_params.config = std::move(config);
  // The session gets plain pointers to the factory and its crypto config, so both must outlive it.
  session_params.crypto_config = &crypto_config_;
  session_params.max_packet_length = params_.max_packet_length;
  session_params.migrate_sessions = params_.migrate_sessions;
  *session = std::make_unique<QuicNimboClientSession>(std::move(session_params));
  (*session)->Initialize();
  // Initialize may already have closed the session; the caller then holds a closed session along
  // with the error.
  return (*session)->IsConnected() ? 0 : platform::net::kConnectionClosed;
}

void QuicNimboSessionFactory::__ActivateSession(const QuicSessionKey& key,
                                                std::unique_ptr<QuicNimboClientSession> session) {
  MISTRA_LOG(kInfo, "quic establish active session with ipport: {}", key.host_port_pair.ToString());
  active_sessions_[key.host_port_pair] = std::move(session);
}

void QuicNimboSessionFactory::__OnJobComplete(Job* job, int result) {
  // Copied because the key lives in the job, which is erased below while the pair is still needed.
  const HostPortPair pair = job->key().host_port_pair;
  // Copied: a completion may destroy its request, which takes itself out of the set.
  const std::set<QuicStreamRequest*> waiting = job_requests_[pair];
  if (result == 0) {
    for (QuicStreamRequest* request : waiting) {
      // Every request gets its session before any completion runs, since a completion may change
      // the set or destroy other requests.
      request->SetSession(active_session(pair));
      // A request can wait on several pairs, and only the first to succeed is recorded.
      if (request->first_completed_pair().empty()) request->set_first_completed_pair(pair);
    }
  }
  for (QuicStreamRequest* request : waiting) {
    // Looks in the live set, not the copy: if the first completion cancels the second request,
    // that one is skipped.
    if (job_requests_[pair].contains(request)) request->OnRequestComplete(result);
  }
  // Destroys the finished job; it returns from nothing after this.
  active_jobs_.erase(pair);
  job_requests_.erase(pair);
}

}  // namespace nimbo
