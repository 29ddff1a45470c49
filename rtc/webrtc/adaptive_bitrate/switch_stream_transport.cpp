/*
 * Sends a stream switch as a numbered request and repeats it until the server answers or time runs
 * out. SwitchStream opens a request, Send transmits it and arms a timer, and Resend, run by that
 * timer, drops it, times it out or calls Send again. DeliverRtcpPacket looks for answers and hands
 * them to HandleResponse, which ends the request. The current sequence number tells live timers
 * and answers from stale ones, and done_ keeps a request from being reported twice.
 */
#include "rtc/webrtc/adaptive_bitrate/switch_stream_transport.h"

#include <algorithm>

#include "rtc/mistra_base/log/log.h"
#include "rtc/webrtc/adaptive_bitrate/stream_template.h"

namespace skarn {
namespace {

using namespace std::chrono_literals;
using mistra::lite_webrtc::SwitchStreamResult;

constexpr auto kMargin = 10ms;
constexpr auto kShortestDeadline = 5000ms;
constexpr auto kLongestDeadline = 10000ms;
constexpr size_t kRtcpHeaderSize = 4;

SwitchStreamResult ResultOf(uint16_t code) {
  switch (code) {
    case StreamTemplate::kSuccess:
      return mistra::lite_webrtc::kSwitched;
    case StreamTemplate::kTemplateNotExisted:
      return mistra::lite_webrtc::kTemplateNotFound;
    case StreamTemplate::kClientControlNotSupported:
      return mistra::lite_webrtc::kClientControlNotAllowed;
    case StreamTemplate::kConnectionNotExisted:
      return mistra::lite_webrtc::kConnectionNotFound;
    // Format errors, sequence rollbacks and unknown codes all end as a plain refusal.
    default:
      return mistra::lite_webrtc::kSwitchRefused;
  }
}

}  // namespace

SwitchStreamTransport::SwitchStreamTransport(platform::rtp::Transport* rtcp_transport, Client* client)
    : rtcp_transport_(rtcp_transport), client_(client), runner_(platform::task::CurrentRunner()) {}

platform::task::Duration SwitchStreamTransport::RoundTripPlusMargin() const {
  return std::chrono::milliseconds(rtt_ms_) + kMargin;
}

void SwitchStreamTransport::SwitchStream(const std::string& stream_template) {
  if (stream_template.empty()) return;
  ++sequence_;
  done_ = false;
  current_template_ = stream_template;
  MISTRA_LOG(kInfo, "Start switching stream. seq:{} template:{}", sequence_, stream_template);
  // Set once per request, so neither resends nor a new round trip time move it. The initial round
  // trip of 100 ms gives 110 ms, raised to 5 s; one of 20 s is cut to 10 s.
  deadline_ = platform::task::Now() +
              std::clamp<platform::task::Duration>(RoundTripPlusMargin(), kShortestDeadline, kLongestDeadline);
  Send(sequence_, stream_template, StreamTemplate::BuildAppRequest(sequence_, stream_template));
}

void SwitchStreamTransport::Send(uint32_t sequence, const std::string& stream_template,
                                 const mistra::CopyOnWriteBuffer& packet) {
  if (rtcp_transport_) rtcp_transport_->SendRtcp(packet.data(), packet.size());
  // Armed even without a transport, because the timeout is reported from Resend and nowhere else.
  resend_ = runner_->PostCancellable(
      RoundTripPlusMargin(), [this, sequence, stream_template, packet] { Resend(sequence, stream_template, packet); });
}

void SwitchStreamTransport::Resend(uint32_t sequence, const std::string& stream_template,
                                   const mistra::CopyOnWriteBuffer& packet) {
  if (sequence != sequence_) {
    MISTRA_LOG(kWarning, "Drop expired switch stream request. old_seq:{}new_seq:{}", sequence, sequence_);
    return;
  }
  // Tested only when the timer fires, so the timeout comes with the first firing at or after the
  // deadline: with a period of 110 ms that is the 46th, at 5060 ms.
  if (platform::task::Now() >= deadline_) {
    done_ = true;
    MISTRA_LOG(kWarning, "Switch stream timeout. seq:{} template:{}", sequence, stream_template);
    if (client_) client_->OnSwitchStreamResult(stream_template, mistra::lite_webrtc::kSwitchTimeout);
    return;
  }
  Send(sequence, stream_template, packet);
}

void SwitchStreamTransport::DeliverRtcpPacket(const mistra::CopyOnWriteBuffer& packet) {
  const uint8_t* data = packet.data();
  size_t rest = packet.size();
  bool first = true;
  while (rest >= kRtcpHeaderSize) {
    // The field counts words less one, so a value of 1 means 8 bytes. The sum is never below 4,
    // which keeps the loop moving forward.
    const size_t length = (size_t{data[2]} << 8 | data[3]) * 4 + kRtcpHeaderSize;
    if ((data[0] >> 6) != 2 || length > rest) break;
    first = false;
    if (StreamTemplate::IsStreamTemplateResponseApp(data, length)) {
      if (const auto response = StreamTemplate::ParseAppResponse(data, length)) {
        HandleResponse(response->sequence, response->response_template, response->code);
      }
    }
    data += length;
    rest -= length;
  }
  if (first) MISTRA_LOG(kWarning, "Incoming invalid RTCP packet");
}

void SwitchStreamTransport::HandleResponse(uint32_t sequence, const std::string& response_template, uint16_t code) {
  // Before the first request sequence_ is still 0, and an answer numbered 0 would pass the check
  // below.
  if (current_template_.empty()) return;
  if (sequence != sequence_) {
    MISTRA_LOG(kWarning, "Drop expired switch stream response. old_seq:{} new_seq:{} result:{} old_template:{}",
               sequence, sequence_, StreamTemplate::ResponseCodeToString(code), response_template);
    return;
  }
  resend_.Cancel();
  if (done_) return;
  // Set ahead of the callback: a client may start the next switch from there, which clears the
  // flag for the new request.
  done_ = true;
  MISTRA_LOG(kInfo, "Recv switch stream result. seq:{} template:{} result:{} old_template:{}", sequence,
             current_template_, StreamTemplate::ResponseCodeToString(code), response_template);
  if (client_) client_->OnSwitchStreamResult(current_template_, ResultOf(code));
}

void SwitchStreamTransport::UpdateRtt(uint32_t rtt_ms) {
  // Zero keeps the last value. A new value counts from the next timer that is armed.
  if (rtt_ms != 0) rtt_ms_ = rtt_ms;
}

}  // namespace skarn
