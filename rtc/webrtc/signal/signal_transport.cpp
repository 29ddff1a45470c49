/*
 * Runs the offer and stop exchanges over HTTP and UDP at once, with `state_` deciding what counts.
 * SendOffer posts the offer and starts SendOfferInterval, which resends it until the state changes
 * or the attempts run out. Answers from both paths go through Post to the owner's runner, where
 * HandleReceivedOnSignalThread parses them, moves the state and calls the client. The state has no
 * lock, so the public calls, apart from OnPacketReceived, belong on the owner's sequence.
 */
#include "rtc/webrtc/signal/signal_transport.h"

#include "platform/system/settings.h"
#include "rtc/mistra_base/log/log.h"

namespace skarn {
namespace {

using namespace std::chrono_literals;
using mistra::lite_webrtc::RtcError;

constexpr int32_t kHttpTimeoutMs = 5000;
constexpr char kSignalPath[] = "/webrtc/v1/pullstream";
constexpr char kContentType[] = "application/sdp-mini";
// Doubled after each send: nine sends wait 10, 20, up to 2560 ms, together 5110 ms until the
// timeout.
constexpr auto kFirstInterval = 10ms;
// Sent back to back, because a stop has no timed retry.
constexpr int kStopCopies = 3;

uint16_t HttpPort() { return platform::system::SettingPort("skarn_signal_http_port", 80); }

}  // namespace

// Has to run on the sequence that will own the object, as the current runner is kept for all later
// posts.
SignalTransport::SignalTransport(Client* client) : client_(client), owner_runner_(platform::task::CurrentRunner()) {
  signal_thread_ = std::make_unique<platform::task::Thread>("SKARN_SignalThread");
  signal_runner_ = signal_thread_->runner();
  channel_ = std::make_unique<mistra::lite_webrtc::TransportChannel>(this, signal_runner_);
  channel_->Init();
  mistra::HttpClient::Config config = mistra::HttpClient::Config::WithSocks5Proxy();
  config.timeout_ms = kHttpTimeoutMs;
  http_client_ = mistra::HttpClientFactory::Create(config);
}

SignalTransport::~SignalTransport() {
  if (http_client_) http_client_->CancelAll();
  state_ = State::kIdle;
  // Datagrams posted before this task still leave; the thread ends once it has run.
  signal_runner_->Post([channel = std::move(channel_)]() mutable {
    channel->Close();
    // Destroyed here, on the signal thread, and not on the one that runs the destructor.
    channel.reset();
  });
  signal_thread_.reset();
  http_client_.reset();
}

// The response comes later through OnHttpSignalResponse. A return of 0 without a client means
// nothing was sent, and an offer then relies on its datagrams. The Host header names the domain
// because an offer's URL has a bare address.
int64_t SignalTransport::SendHttp(const std::string& url, const std::string& host,
                                  const mistra::CopyOnWriteBuffer& body) {
  if (!http_client_) return 0;
  mistra::HttpClient::Request request;
  request.method = "POST";
  request.url = url;
  request.headers = {{"Host", host}, {"Content-Type", kContentType}};
  request.body = body;
  // No lifetime guard: the destructor cancels every request first.
  return http_client_->Send(
      std::move(request),
      [this](mistra::HttpClient::State state, const mistra::HttpClient::Request&,
             mistra::HttpClient::Response response) { OnHttpSignalResponse(state, std::move(response)); });
}

void SignalTransport::SendOffer(std::unique_ptr<CompactSdp> offer, const platform::net::EndPoint& server,
                                const std::string& host) {
  if (state_ == State::kSendingOffer) {
    MISTRA_LOG(kWarning, "Ignore sending the offer, because the last the hasn't over");
    return;
  }
  // State, count and server are set before anything leaves: SendOfferInterval returns at once in
  // another state, and replies are checked against `server_`.
  state_ = State::kSendingOffer;
  offer_attempts_ = 0;
  server_ = server;
  const std::string url = "http://" + server.address.ToString() + ":" + std::to_string(HttpPort()) + kSignalPath;
  SendHttp(url, host, offer->buffer);
  SendOfferInterval(offer->buffer, server);
}

void SignalTransport::SendOfferInterval(const mistra::CopyOnWriteBuffer& bytes, const platform::net::EndPoint& server) {
  // An answer or a stop changes the state, and the next timer then ends the chain here.
  if (state_ != State::kSendingOffer) return;
  if (offer_attempts_ >= kMaxOfferAttempts) {
    MISTRA_LOG(kError, "Sending offer timeout");
    // Idle before the callback, so the client can start a new offer from inside it.
    state_ = State::kIdle;
    client_->OnSignalError(mistra::lite_webrtc::kSendSdpOfferTimeout);
    return;
  }
  channel_->SendPacket(bytes.data(), bytes.size(), server);
  const auto delay = kFirstInterval * (1 << offer_attempts_);
  ++offer_attempts_;
  // The task holds its own copies of both arguments, as the offer is gone once SendOffer returns.
  owner_runner_->PostDelayed(delay, lifetime_.Guard([this, bytes, server] { SendOfferInterval(bytes, server); }));
}

void SignalTransport::SendStopStreamSignal(const std::string& session_key, uint16_t sequence,
                                           const platform::net::EndPoint& server, const std::string& host) {
  // A repeat is dropped, even with another sequence, until a response or OnStreamStopped ends the
  // first stop.
  if (state_ == State::kStopping) return;
  state_ = State::kStopping;
  server_ = server;
  const mistra::CopyOnWriteBuffer packet = CompactSdp::BuildStopStreamPacket(session_key, sequence);
  SendHttp("http://" + host + kSignalPath, host, packet);
  for (int i = 0; i < kStopCopies; ++i) channel_->SendPacket(packet.data(), packet.size(), server);
}

void SignalTransport::OnStreamStopped() {
  if (state_ == State::kStopping) state_ = State::kIdle;
}

void SignalTransport::OnPacketReceived(mistra::CopyOnWriteBuffer packet, const platform::net::EndPoint& from,
                                       platform::task::TimePoint) {
  Post(std::move(packet), from, false);
}

// Called from the signal thread and from the HTTP client's, so it leaves `state_` and `server_`
// alone.
void SignalTransport::Post(mistra::CopyOnWriteBuffer packet, const platform::net::EndPoint& from, bool over_http) {
  owner_runner_->Post(lifetime_.Guard(
      [this, packet = std::move(packet), from, over_http] { HandleReceivedOnSignalThread(packet, from, over_http); }));
}

void SignalTransport::OnHttpSignalResponse(mistra::HttpClient::State state, mistra::HttpClient::Response response) {
  if (state == mistra::HttpClient::State::kCompleted && response.status_code == mistra::HttpClient::kOk) {
    Post(std::move(response.body), response.remote_address, true);
    return;
  }
  // The client isn't told: the datagrams go on, and their timeout ends an unanswered offer.
  MISTRA_LOG(kWarning, "Send compactsdp over http failed with error code {}", response.status_code);
}

void SignalTransport::HandleReceivedOnSignalThread(const mistra::CopyOnWriteBuffer& packet,
                                                   const platform::net::EndPoint& from, bool over_http) {
  // A datagram counts only from the signal server; the HTTP answer came back on the request's own connection.
  if (!over_http && from != server_) return;
  if (CompactSdp::ProbeCompactSdp(packet)) {
    // The same answer can come by both paths and once per datagram; the first moves the state on,
    // and the rest stop here.
    if (state_ != State::kSendingOffer) {
      MISTRA_LOG(kWarning, "Recv unexpected sdp answer, because it is not in sending offer state");
      return;
    }
    std::unique_ptr<CompactSdp> answer = CompactSdp::ParseFrom(packet);
    if (answer->error_code != CompactSdp::kSuccess) {
      MISTRA_LOG(kError, "SDP answer error with code {}", CompactSdp::ErrorCodeName(answer->error_code));
      state_ = State::kIdle;
      // A missing stream has its own error; the other codes, a format error among them, share one.
      client_->OnSignalError(answer->error_code == CompactSdp::kNotExisted ? mistra::lite_webrtc::kStreamNotExisted
                                                                           : mistra::lite_webrtc::kSdpAnswerWithError);
      return;
    }
    // Set before the callback, so the client may stop the stream from inside it.
    state_ = State::kAnswered;
    client_->OnRecvAnswer(std::move(answer));
    return;
  }
  if (CompactSdp::ProbeStopStreamResponse(packet)) {
    // Three copies may bring three responses: the first ends the stop, later ones are just logged.
    if (state_ == State::kStopping) {
      state_ = State::kIdle;
    } else {
      MISTRA_LOG(kWarning, "Recv unexpected stop stream response, because it is not in sending stop state");
    }
  }
}

}  // namespace skarn
