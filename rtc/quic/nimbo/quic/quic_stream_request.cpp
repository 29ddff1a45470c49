/*
 * Ties a client to the session factory: Request asks for a session, SetSession receives it, and
 * the stream and connection calls are passed on to it. The session is held weakly, so it can
 * vanish between two calls; session() is therefore looked up afresh in each forwarding method, and
 * a lost session gives null, zero, false or no action instead of a crash.
 */
#include "rtc/quic/nimbo/quic/quic_stream_request.h"

#include "platform/quic/error_codes.h"
#include "platform/task/runner.h"
#include "rtc/mistra_base/log/log.h"
#include "rtc/quic/nimbo/quic/quic_nimbo_client_session.h"
#include "rtc/quic/nimbo/quic/quic_nimbo_session_factory.h"

namespace nimbo {

// The priority the clients ask for.
constexpr int kStreamPriority = 3;

QuicStreamRequest::QuicStreamRequest(QuicNimboSessionFactory* factory, CompletionCallback done)
    : factory_(factory), done_(std::move(done)) {}

QuicStreamRequest::~QuicStreamRequest() {
  MISTRA_LOG(kInfo, "quic delete stream request.");
  // The factory knows this request by its raw pointer, so it has to forget it before the members
  // go.
  factory_->CancelRequest(this);
  pairs_.clear();
  MISTRA_LOG(kInfo, "quic delete stream request completed.");
}

int QuicStreamRequest::Request(const QuicServerId& server_id, const HostPortPair& pair, bool bbr) {
  const int result = factory_->Create(server_id, pair, bbr, this);
  // Pairs answered at once, with a session or an error, are not recorded; waiting_pairs() lists
  // those left pending.
  if (result == -1) pairs_.push_back(pair);
  return result;
}

void QuicStreamRequest::SetSession(QuicNimboClientSession* session) {
  if (session && session_) {
    MISTRA_LOG(kInfo, "quic unnecessary connection should be closed ipport: {}", session->host_port_pair().ToString());
    // The close runs as a later task, so the caller can still use the session when this returns.
    // The weak pointer covers a session destroyed before the task gets its turn.
    platform::task::CurrentRunner()->Post([weak = session->GetWeakPtr()] {
      if (QuicNimboClientSession* redundant = weak.get()) {
        redundant->CloseConnection(platform::quic::kUnnecessaryConnection, "unnecessary connection.", true);
      }
    });
    return;
  }
  // A null session clears the one held.
  session_ = session ? session->GetWeakPtr() : platform::task::WeakPtr<QuicNimboClientSession>();
}

QuicNimboClientStream* QuicStreamRequest::CreateClientStream() {
  QuicNimboClientSession* current = session();
  return current ? current->CreateOutgoingDynamicStream(kStreamPriority) : nullptr;
}

size_t QuicStreamRequest::DynamicStreamSizeInSession() const {
  const QuicNimboClientSession* current = session();
  return current ? current->GetNumOpenDynamicStreams() : 0;
}

bool QuicStreamRequest::AliveStream(int64_t stream_id) const {
  const QuicNimboClientSession* current = session();
  return current && current->IsStreamOpen(stream_id);
}

void QuicStreamRequest::CloseStream(int64_t stream_id) {
  if (QuicNimboClientSession* current = session()) current->CloseStream(stream_id);
}

void QuicStreamRequest::CloseConnection(int quic_error, const std::string& details, bool send_close) {
  if (QuicNimboClientSession* current = session()) current->CloseConnection(quic_error, details, send_close);
}

// Copies the listed fields one by one because the client's profile holds others of its own that
// must survive. Without a session the profile stays as it was.
void QuicStreamRequest::UpdateConnectProfile(ConnectProfile& profile) const {
  const QuicNimboClientSession* current = session();
  if (!current) return;
  const ConnectProfile& source = current->connect_profile();
  profile.quic_version = source.quic_version;
  profile.total_ping_nums = source.total_ping_nums;
  profile.total_packets_nums = source.total_packets_nums;
  profile.total_lost_packets_nums = source.total_lost_packets_nums;
  profile.public_rest_packet_nums = source.public_rest_packet_nums;
  profile.latest_rtt = source.latest_rtt;
  profile.rtt_list = source.rtt_list;
}

void QuicStreamRequest::OnRequestComplete(int result) {
  if (done_) done_(result);
}

}  // namespace nimbo
