#pragma once

#include <string>

#include "platform/rtp/transport.h"
#include "platform/task/runner.h"
#include "rtc/mistra_base/buffer/copy_on_write_buffer.h"
#include "rtc/webrtc/rtc_types.h"

namespace skarn {

// Carries one stream-switch request at a time to the stream server: numbers it, resends it every round trip, gives
// it up at its deadline and matches the answer. Lives on the thread that made it; no locks.
class SwitchStreamTransport {
 public:
  class Client {
   public:
    virtual void OnSwitchStreamResult(const std::string& stream_template,
                                      mistra::lite_webrtc::SwitchStreamResult result) = 0;

   protected:
    ~Client() = default;
  };

  // The transport may be null: requests then go nowhere and end by their deadline.
  SwitchStreamTransport(platform::rtp::Transport* rtcp_transport, Client* client);

  // Supersedes the request in flight. An empty template is ignored.
  void SwitchStream(const std::string& stream_template);
  void DeliverRtcpPacket(const mistra::CopyOnWriteBuffer& packet);
  void UpdateRtt(uint32_t rtt_ms);

 private:
  void Send(uint32_t sequence, const std::string& stream_template, const mistra::CopyOnWriteBuffer& packet);
  void Resend(uint32_t sequence, const std::string& stream_template, const mistra::CopyOnWriteBuffer& packet);
  void HandleResponse(uint32_t sequence, const std::string& response_template, uint16_t code);
  platform::task::Duration RoundTripPlusMargin() const;

  platform::rtp::Transport* const rtcp_transport_;
  Client* const client_;
  uint32_t rtt_ms_ = 100;
  uint32_t sequence_ = 0;
  bool done_ = false;
  std::string current_template_;
  platform::task::TimePoint deadline_{};
  const platform::task::RunnerPtr runner_;
  platform::task::TaskHandle resend_;
};

}  // namespace skarn
