/*
 * Declares the transport between a client that follows its state, a router that takes its media
 * and a socket channel. Create it, call Start, and the ping timer drives the rest. Two states run
 * side by side: WriteState judges the pings alone, while TransportState is what the client is
 * told, derived from WriteState and from when anything was last heard.
 */
#pragma once

#include <list>
#include <map>
#include <memory>

#include "platform/rtp/ice_candidate.h"
#include "platform/rtp/rtp_transport.h"
#include "platform/rtp/stun_message.h"
#include "platform/rtp/transport.h"
#include "platform/task/timer.h"
#include "platform/task/weak.h"
#include "rtc/webrtc/rtc_types.h"
#include "rtc/webrtc/transport_channel.h"

namespace mistra::lite_webrtc {

// The media path of one low-latency pull: one UDP socket towards the server's single candidate, checked every second
// with STUN binding requests in the controlling role, always nominating. From the answers it judges whether the path
// is writable, timed out or dead and reports a transport state. Every other datagram from the candidate goes to the
// packet router; the receive streams send their RTCP back through it. Network thread only.
class IceTransport : public TransportChannel::RawDelegate, public platform::rtp::Transport {
 public:
  // Called synchronously from within pings and packet handling.
  class Client {
   public:
    virtual void OnTransportStateChanged(TransportState state) = 0;
    virtual void OnError(RtcError error) = 0;
    virtual ~Client() = default;
  };
  using PacketRouter = platform::rtp::PacketRouter;

  // Begins at kWriteInit. A success response leads to kWritable from any state; silence leads to
  // kWriteUnreliable and then kWriteTimeout, or from kWriteInit directly to kWriteTimeout.
  enum WriteState : int32_t { kWritable = 0, kWriteUnreliable = 1, kWriteInit = 2, kWriteTimeout = 3 };

  static constexpr int64_t kPingIntervalMs = 1000;
  // Much longer than the ping interval, so about 60 requests can be pending on a silent path, and
  // a late response still matches.
  static constexpr int64_t CONNECTION_RESPONSE_TIMEOUT = 60000;
  // Both this count and the next time must be exceeded or met before a writable path becomes
  // unreliable.
  static constexpr int CONNECTION_WRITE_CONNECT_FAILURES = 5;
  static constexpr int64_t CONNECTION_WRITE_CONNECT_TIMEOUT = 5000;
  static constexpr int64_t CONNECTION_WRITE_TIMEOUT = 10000;
  static constexpr int64_t WEAK_CONNECTION_RECEIVE_TIMEOUT = 2500;
  static constexpr int64_t DEAD_CONNECTION_RECEIVE_TIMEOUT = 30000;
  // Applies to a path from which nothing was ever heard.
  static constexpr int64_t MIN_CONNECTION_LIFETIME = 10000;

  struct SentPing {
    std::string id;
    int64_t sent_time;
  };

  // One ping in flight: it keeps its message, its send time for the round trip and a timer that
  // reports back when no response came. Destroying it ends the wait, so it must not be destroyed
  // from its own timer callback.
  class ConnectionRequest {
   public:
    ConnectionRequest(IceTransport* transport, const std::string& local_ufrag,
                      const platform::rtp::IceCandidate& remote, bool use_candidate);
    void Send();
    int64_t Elapsed() const;
    const std::string& id() const { return message_.transaction_id(); }
    const platform::rtp::StunMessage& message() const { return message_; }
    int64_t sent_time() const { return sent_time_; }

   private:
    void Timeout();

    IceTransport* const transport_;
    platform::rtp::StunMessage message_;
    int64_t sent_time_ = 0;
    // A copy, so the request does not depend on the lifetime of the caller's candidate.
    const platform::rtp::IceCandidate remote_;
    platform::task::Timer timer_;
  };

  IceTransport(Client* client, PacketRouter* router, std::string local_ufrag, platform::rtp::IceCandidate remote);
  ~IceTransport() override;

  // Call once after construction; until then no ping is sent and the state stays kNew.
  void Start();
  bool SendRtp(const uint8_t* data, size_t length) override;
  bool SendRtcp(const uint8_t* data, size_t length) override;
  void SendPacket(const uint8_t* data, size_t length, const platform::net::EndPoint& to);
  // Bytes from the candidate since the previous call, and the receive rate in kbit/s.
  std::pair<uint32_t, uint32_t> GetStats();

  void OnPacketReceived(CopyOnWriteBuffer packet, const platform::net::EndPoint& from,
                        platform::task::TimePoint arrival) override;

  bool CheckResponse(const platform::rtp::StunMessage& message);
  bool CheckResponse(const uint8_t* data, size_t length);
  void Ping();
  void UpdateState(int64_t now);
  void UpdateReceiving(int64_t now);
  bool TooManyFailures(int maximum_failures, int64_t rtt_estimate, int64_t now) const;
  bool TooLongWithoutResponse(int64_t maximum_time, int64_t now) const;
  bool IsDead(int64_t now) const;

  TransportState transport_state() const { return transport_state_; }
  WriteState write_state() const { return write_state_; }
  int rtt() const { return rtt_; }
  bool receiving() const { return receiving_; }

 private:
  void OnRequestResponse(ConnectionRequest& request, const platform::rtp::StunMessage& message);
  void OnRequestErrorResponse(ConnectionRequest& request, const platform::rtp::StunMessage& message);
  void OnRequestTimeout(ConnectionRequest& request);
  void SetTransportState(TransportState state);
  void LogStun(const platform::rtp::StunMessage& message) const;

  Client* const client_;
  // May be null: media then still counts for statistics and liveness but goes nowhere.
  PacketRouter* const router_;
  std::unique_ptr<TransportChannel> channel_;
  const std::string local_ufrag_;
  const platform::rtp::IceCandidate remote_;
  // Keyed by transaction id; an entry leaves when it is answered or times out.
  std::map<std::string, std::unique_ptr<ConnectionRequest>> requests_;
  WriteState write_state_ = kWriteInit;
  int rtt_samples_ = 0;
  int rtt_ = 0;
  // Oldest first, and emptied only by a success response. It is separate from requests_, so a ping
  // whose request has expired still counts as a failure.
  std::list<SentPing> pings_since_last_response_;
  int64_t last_ping_sent_ = 0;
  // Set by datagrams that are not STUN; 0 means none so far.
  int64_t last_data_received_ = 0;
  int64_t last_ping_response_received_ = 0;
  int64_t time_created_ = 0;
  bool receiving_ = false;
  bool use_candidate_ = true;
  platform::task::Timer ping_timer_;
  TransportState transport_state_ = kNew;
  // Bytes over a 1000 ms window, times 8: 125000 bytes in a full window are 1000 kbit/s.
  RateStatistics receive_rate_{1000, 8};
  uint32_t received_bytes_ = 0;
  // Declared last and so destroyed first, before the members that guarded tasks use.
  task::Lifetime lifetime_;
};

}  // namespace mistra::lite_webrtc
