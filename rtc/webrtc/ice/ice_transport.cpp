/*
 * Keeps one UDP path to a server checked and carries media over it. Start pings at once and then
 * on a timer; each Ping sends a STUN binding request, records it as unanswered and runs
 * UpdateState. OnPacketReceived splits what arrives: STUN goes to CheckResponse, which matches it
 * to a pending request, and the rest to the router. A success response empties the list of
 * unanswered pings and makes the path writable; as that list ages, the path becomes unreliable,
 * then timed out. Transport states change only in UpdateState, so a response is reported as a
 * connection at the next ping.
 */
#include "rtc/webrtc/ice/ice_transport.h"

#include <algorithm>

#include "platform/base/random.h"
#include "rtc/mistra_base/log/log.h"

namespace mistra::lite_webrtc {
namespace {

using platform::rtp::StunMessage;

// Limits in ms for twice the smoothed round trip: an rtt_ of 0, before any sample, gives 100, and
// an rtt_ of 80 gives 160.
constexpr int64_t kMinRttEstimate = 100;
constexpr int64_t kMaxRttEstimate = 60000;
// Error responses with these codes are only logged and the pings go on; other codes are reported
// to the client.
constexpr int kUnauthorized = 401, kUnknownAttribute = 420, kStaleNonce = 430, kServerError = 500;
// Used when an error response has no code. It is not in the list above, so such a response reaches
// the client.
constexpr int kNoErrorCode = 600;

int64_t NowMs() { return task::NowMs(); }

}  // namespace

IceTransport::ConnectionRequest::ConnectionRequest(IceTransport* transport, const std::string& local_ufrag,
                                                   const platform::rtp::IceCandidate& remote, bool use_candidate)
    : transport_(transport), message_(StunMessage::kBindingRequest, StunMessage::NewTransactionId()), remote_(remote) {
  // ICE puts the receiver's name first: remote "srv" and local "loc" give "srv:loc".
  message_.AddString(StunMessage::kUsername, remote.username + ":" + local_ufrag);
  message_.AddUInt64(StunMessage::kIceControlling, platform::RandomUint64());
  if (use_candidate) message_.AddAttribute(StunMessage::kUseCandidate, {});
}

void IceTransport::ConnectionRequest::Send() {
  sent_time_ = NowMs();
  // Keyed with the remote password, since the receiver of an ICE check verifies it with its own.
  const std::vector<uint8_t> bytes = message_.Write(remote_.password, true);
  transport_->SendPacket(bytes.data(), bytes.size(), remote_.address);
  timer_.Start(std::chrono::milliseconds(CONNECTION_RESPONSE_TIMEOUT), [this] { Timeout(); });
}

int64_t IceTransport::ConnectionRequest::Elapsed() const { return NowMs() - sent_time_; }

void IceTransport::ConnectionRequest::Timeout() { transport_->OnRequestTimeout(*this); }

IceTransport::IceTransport(Client* client, PacketRouter* router, std::string local_ufrag,
                           platform::rtp::IceCandidate remote)
    : client_(client), router_(router), local_ufrag_(std::move(local_ufrag)), remote_(std::move(remote)) {
  channel_ = std::make_unique<TransportChannel>(this, task::CurrentRunner());
  channel_->InitOnNetworkThread();
  time_created_ = NowMs();
}

IceTransport::~IceTransport() {
  // Pings and request timers call back into this object, so both end before the channel they send
  // through is closed.
  ping_timer_.Stop();
  requests_.clear();
  channel_->Close();
  channel_.reset();
}

void IceTransport::Start() {
  Ping();
  ping_timer_.StartRepeating(std::chrono::milliseconds(kPingIntervalMs), [this] { Ping(); });
}

bool IceTransport::SendRtp(const uint8_t* data, size_t length) {
  SendPacket(data, length, remote_.address);
  return true;
}

bool IceTransport::SendRtcp(const uint8_t* data, size_t length) {
  SendPacket(data, length, remote_.address);
  return true;
}

void IceTransport::SendPacket(const uint8_t* data, size_t length, const platform::net::EndPoint& to) {
  channel_->DoSendOnNetworkThread(CopyOnWriteBuffer(data, length), to);
}

std::pair<uint32_t, uint32_t> IceTransport::GetStats() {
  // Reading resets the counter, so two readers would each see only part of the bytes.
  const uint32_t bytes = std::exchange(received_bytes_, 0);
  return {bytes, receive_rate_.Rate(NowMs()).value_or(0)};
}

void IceTransport::OnPacketReceived(CopyOnWriteBuffer packet, const platform::net::EndPoint& from,
                                    task::TimePoint arrival) {
  // Datagrams from other addresses count neither as traffic nor as a sign of life.
  if (from != remote_.address) return;
  received_bytes_ += static_cast<uint32_t>(packet.size());
  receive_rate_.Update(packet.size(), NowMs());

  const std::optional<StunMessage> message = StunMessage::Parse({packet.data(), packet.size()});
  if (!message) {
    // Media alone keeps the path receiving and not dead, even while pings go unanswered.
    last_data_received_ = NowMs();
    UpdateReceiving(last_data_received_);
    if (router_) router_->OnPacketReceived({packet.data(), packet.size()}, arrival);
    return;
  }
  LogStun(*message);
  CheckResponse(*message);
}

void IceTransport::LogStun(const StunMessage& message) const {
  const std::string method = message.MethodName();
  switch (message.type()) {
    case StunMessage::kBindingErrorResponse:
      if (const auto error = message.FindErrorCode()) {
        MISTRA_LOG(kWarning, ": Received {}: class={} number={} reason='{}'", method, error->error_class, error->number,
                   error->reason);
      } else {
        MISTRA_LOG(kWarning, "Received {} without a error code", method);
      }
      // Error responses get the attribute check too. This method only logs; CheckResponse decides
      // what happens to the message.
      [[fallthrough]];
    case StunMessage::kBindingResponse:
      if (message.HasUnknownComprehensionRequired()) {
        MISTRA_LOG(kWarning, "Discarding STUN response due to unknown comprehension-required attribute");
      }
      break;
    case StunMessage::kBindingRequest:
      MISTRA_LOG(kWarning, "unexpected STUN_BINDING_REQUEST received from server");
      break;
    default:
      MISTRA_LOG(kWarning, "Received STUN packet with invalid type ({})", message.type());
      break;
  }
}

bool IceTransport::CheckResponse(const StunMessage& message) {
  const auto found = requests_.find(message.transaction_id());
  // Late, repeated or foreign responses end here, as a request is removed once it has been
  // answered.
  if (found == requests_.end()) return false;
  if (message.HasUnknownComprehensionRequired()) {
    MISTRA_LOG(kWarning, "Discarding response due to unknown comprehension-required attribute.");
    // The request is dropped but its ping stays in the unanswered list, so it still counts as a
    // failure.
    requests_.erase(found);
    return false;
  }
  if (message.type() == StunMessage::kBindingResponse) {
    OnRequestResponse(*found->second, message);
  } else if (message.type() == StunMessage::kBindingErrorResponse) {
    OnRequestErrorResponse(*found->second, message);
  } else {
    MISTRA_LOG(kWarning, "Received response with wrong type: {} (expecting {})", message.type(), 257);
    // The request stays pending, so a proper response with the same id can still match.
    return false;
  }
  requests_.erase(message.transaction_id());
  return true;
}

bool IceTransport::CheckResponse(const uint8_t* data, size_t length) {
  // Makes sure the id can be read: in a STUN header it follows 8 bytes of type, length and magic
  // cookie. The lookup comes before parsing, so unknown ids cost little.
  if (length < StunMessage::kHeaderSize) return false;
  const std::string id(reinterpret_cast<const char*>(data + 8), StunMessage::kTransactionIdSize);
  if (!requests_.contains(id)) return false;
  const std::optional<StunMessage> message = StunMessage::Parse({data, length});
  if (!message) {
    MISTRA_LOG(kWarning, "Failed to read STUN response {}", id);
    return false;
  }
  return CheckResponse(*message);
}

void IceTransport::OnRequestResponse(ConnectionRequest& request, const StunMessage&) {
  const int64_t now = NowMs();
  const int sample = static_cast<int>(now - request.sent_time());
  // The first sample is taken as is; later ones weigh a quarter. After 100, a sample of 200 gives
  // (300 + 200) / 4 = 125.
  rtt_ = rtt_samples_ == 0 ? sample : static_cast<int>((3.0 * rtt_ + sample) / 4);
  ++rtt_samples_;
  last_ping_response_received_ = now;
  UpdateReceiving(now);
  // One success clears all earlier pings, including those whose own responses were lost.
  pings_since_last_response_.clear();
  write_state_ = kWritable;
}

// The unanswered list is left alone, so a server that replies only with errors still lets the path
// time out.
void IceTransport::OnRequestErrorResponse(ConnectionRequest& request, const StunMessage& message) {
  const auto error = message.FindErrorCode();
  const int code = error ? error->code() : kNoErrorCode;
  MISTRA_LOG(kWarning, "Received {} id={} code={} rtt={}", message.MethodName(), request.id(), code, request.Elapsed());
  if (code == kUnauthorized || code == kUnknownAttribute || code == kStaleNonce || code == kServerError) return;
  MISTRA_LOG(kError, "Received STUN error response, code={}", code);
  client_->OnError(kStunBindingFailed);
}

void IceTransport::OnRequestTimeout(ConnectionRequest& request) {
  MISTRA_LOG(kWarning, "Stun binding request timeout: {}", request.id());
  // Not from inside the request's own timer.
  task::CurrentRunner()->Post(lifetime_.Guard([this, id = request.id()] { requests_.erase(id); }));
}

void IceTransport::Ping() {
  const int64_t now = NowMs();
  last_ping_sent_ = now;
  auto request = std::make_unique<ConnectionRequest>(this, local_ufrag_, remote_, use_candidate_);
  request->Send();
  pings_since_last_response_.push_back({request->id(), now});
  // Copied before the move below, which leaves the pointer empty.
  const std::string id = request->id();
  requests_[id] = std::move(request);
  UpdateState(now);
}

void IceTransport::UpdateReceiving(int64_t now) {
  bool receiving;
  // The latest ping has been answered. Otherwise any data or response within the last 2500 ms is
  // enough; 0 means nothing was heard so far.
  if (last_ping_sent_ < last_ping_response_received_) {
    receiving = true;
  } else {
    const int64_t last_heard = std::max(last_data_received_, last_ping_response_received_);
    receiving = last_heard > 0 && now - last_heard <= WEAK_CONNECTION_RECEIVE_TIMEOUT;
  }
  if (receiving == receiving_) return;
  receiving_ = receiving;
  MISTRA_LOG(kVerbose, "receiving is set to {}", receiving);
}

bool IceTransport::TooManyFailures(int maximum_failures, int64_t rtt_estimate, int64_t now) const {
  if (pings_since_last_response_.size() < static_cast<size_t>(maximum_failures)) return false;
  // Pings are stored oldest first. With a maximum of 5, the fifth must be older than the
  // round-trip estimate, so that its response had time to arrive.
  const SentPing& nth = *std::next(pings_since_last_response_.begin(), maximum_failures - 1);
  return nth.sent_time < now - rtt_estimate;
}

bool IceTransport::TooLongWithoutResponse(int64_t maximum_time, int64_t now) const {
  return !pings_since_last_response_.empty() && pings_since_last_response_.front().sent_time + maximum_time < now;
}

bool IceTransport::IsDead(int64_t now) const {
  const int64_t last_heard = std::max(last_data_received_, last_ping_response_received_);
  // Three cases: something heard in the last 30 s means alive; after a longer silence the oldest
  // unanswered ping must also be over 30 s old; a path that was never heard from is dead once its
  // writes timed out and it is over 10 s old.
  if (last_heard > 0 && now - last_heard <= DEAD_CONNECTION_RECEIVE_TIMEOUT) return false;
  if (last_heard > 0 && !pings_since_last_response_.empty()) {
    return now - pings_since_last_response_.front().sent_time > DEAD_CONNECTION_RECEIVE_TIMEOUT;
  }
  return write_state_ == kWriteTimeout && now - time_created_ > MIN_CONNECTION_LIFETIME;
}

void IceTransport::UpdateState(int64_t now) {
  const int64_t rtt_estimate = std::clamp<int64_t>(2 * int64_t{rtt_}, kMinRttEstimate, kMaxRttEstimate);
  // With unanswered pings at 0, 1000, 2000 ms and so on and a small round trip, the ping at 5000
  // is not enough, since 0 + 5000 < 5000 is false; the one at 6000 makes the path unreliable.
  if (write_state_ == kWritable && TooManyFailures(CONNECTION_WRITE_CONNECT_FAILURES, rtt_estimate, now) &&
      TooLongWithoutResponse(CONNECTION_WRITE_CONNECT_TIMEOUT, now)) {
    MISTRA_LOG(kWarning,
               "Unwritable after {} ping failures and {} ms without a response, ms since last received pingResp={} "
               "ms since last received data={} rtt={}",
               CONNECTION_WRITE_CONNECT_FAILURES, now - pings_since_last_response_.front().sent_time,
               now - last_ping_response_received_, now - last_data_received_, rtt_estimate);
    write_state_ = kWriteUnreliable;
  }
  // A separate check, not an else, so a late call can go from writable to timed out in one pass.
  // In the example above this happens at 11000 ms.
  if ((write_state_ == kWriteUnreliable || write_state_ == kWriteInit) &&
      TooLongWithoutResponse(CONNECTION_WRITE_TIMEOUT, now)) {
    MISTRA_LOG(kWarning, "Timed out after {} ms without a response, rtt={}",
               now - pings_since_last_response_.front().sent_time, rtt_estimate);
    write_state_ = kWriteTimeout;
  }
  UpdateReceiving(now);

  // At most one step per call. A path that never answers has no timeout step from kConnecting and
  // goes straight to kFailed below.
  switch (transport_state_) {
    case kNew:
      SetTransportState(kConnecting);
      break;
    case kConnecting:
      if (write_state_ == kWritable) SetTransportState(kConnected);
      break;
    case kConnected:
      if (write_state_ == kWriteTimeout) SetTransportState(kDisconnected);
      break;
    case kDisconnected:
    case kFailed:
      // Recovery passes through kConnecting again, so kConnected follows one call later.
      if (write_state_ == kWritable) SetTransportState(kConnecting);
      break;
  }
  // Comes after the switch so that it overrides the step just made; the second condition keeps
  // kFailed from being reported again at each ping.
  if (IsDead(now) && transport_state_ != kFailed) SetTransportState(kFailed);
}

void IceTransport::SetTransportState(TransportState state) {
  // Stored first, so a client that reads transport_state() in the callback sees the new value.
  transport_state_ = state;
  client_->OnTransportStateChanged(state);
}

}  // namespace mistra::lite_webrtc
