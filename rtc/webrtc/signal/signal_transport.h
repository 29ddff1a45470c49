#pragma once

#include <memory>

#include "platform/task/thread.h"
#include "platform/task/weak.h"
#include "rtc/mistra_base/http/http_client.h"
#include "rtc/webrtc/rtc_types.h"
#include "rtc/webrtc/sdp/compact_sdp.h"
#include "rtc/webrtc/transport_channel.h"

namespace skarn {

// The signalling of one low-latency pull: sends the offer to the edge server over HTTP and, at the same time, as UDP
// datagrams repeated with a doubling interval; takes the first answer from either path; tells the server to stop.
//
// State and client calls belong to the sequence that made it ("SKARN_WorkerThread"); the socket lives on its own
// "SKARN_SignalThread", and HTTP completions arrive on the HTTP client's thread. Both only post to the owner.
class SignalTransport : public mistra::lite_webrtc::TransportChannel::RawDelegate {
 public:
  class Client {
   public:
    virtual void OnRecvAnswer(std::unique_ptr<CompactSdp> answer) = 0;
    virtual void OnSignalError(mistra::lite_webrtc::RtcError error) = 0;
    virtual void OnStreamStopped() = 0;
    virtual ~Client() = default;
  };
  enum class State : int32_t { kIdle = 0, kSendingOffer = 1, kAnswered = 2, kStopping = 3 };

  static constexpr int kMaxOfferAttempts = 9;

  explicit SignalTransport(Client* client);
  ~SignalTransport() override;

  // `server` is the edge server's UDP signalling end point; `host` the stream's domain, the HTTP Host header.
  void SendOffer(std::unique_ptr<CompactSdp> offer, const platform::net::EndPoint& server, const std::string& host);
  void SendStopStreamSignal(const std::string& session_key, uint16_t sequence, const platform::net::EndPoint& server,
                            const std::string& host);
  void OnStreamStopped();

  void OnPacketReceived(mistra::CopyOnWriteBuffer packet, const platform::net::EndPoint& from,
                        platform::task::TimePoint arrival) override;

  State state() const { return state_; }

 private:
  void OnHttpSignalResponse(mistra::HttpClient::State state, mistra::HttpClient::Response response);
  void SendOfferInterval(const mistra::CopyOnWriteBuffer& bytes, const platform::net::EndPoint& server);
  void HandleReceivedOnSignalThread(const mistra::CopyOnWriteBuffer& packet, const platform::net::EndPoint& from,
                                    bool over_http);
  void Post(mistra::CopyOnWriteBuffer packet, const platform::net::EndPoint& from, bool over_http);
  int64_t SendHttp(const std::string& url, const std::string& host, const mistra::CopyOnWriteBuffer& body);

  Client* const client_;
  const platform::task::RunnerPtr owner_runner_;
  std::unique_ptr<platform::task::Thread> signal_thread_;
  platform::task::RunnerPtr signal_runner_;
  std::unique_ptr<mistra::lite_webrtc::TransportChannel> channel_;
  State state_ = State::kIdle;
  uint8_t offer_attempts_ = 0;
  platform::net::EndPoint server_;  // Of the exchange in progress; only its datagrams count.
  std::unique_ptr<mistra::HttpClient> http_client_;
  platform::task::Lifetime lifetime_;
};

}  // namespace skarn
