/*
 * Ties the loss tracking, statistics and RTCP output of one stream together. An arriving packet
 * first gets its unwrapped number, which the statistics then use. Incoming RTCP supplies
 * sender-report times and the round trip, and Tick paces its NACKs by that round trip before it
 * builds the periodic report. Without an RTCP transport the packets are still built, then dropped.
 */
#include "platform/rtp/receive_core.h"

namespace platform::rtp {
namespace {

using namespace std::chrono_literals;

constexpr auto kReportInterval = 1s;

}  // namespace

ReceiveCore::ReceiveCore(const ReceiveConfig& config, int clock_rate) : config_(config), statistics_(clock_rate) {
  if (config.nack_history > task::Duration::zero()) {
    NackTracker::Settings settings;
    settings.history = config.nack_history;
    nack_.emplace(settings);
  }
}

int ReceiveCore::ExtensionId(const char* uri) const {
  for (const HeaderExtension& extension : config_.extensions) {
    if (extension.uri == uri) return extension.id;
  }
  return 0;
}

int64_t ReceiveCore::OnPacket(const RtpPacket& packet) {
  bytes_received_ += packet.size();
  if (config_.observer) config_.observer->OnRtpPacket(packet.sequence_number(), packet.recovered);
  // Just one of the two unwrappers sees the stream's packets, so its numbering stays continuous.
  const int64_t number = nack_ ? nack_->OnPacket(packet.sequence_number(), packet.recovered, packet.arrival_time)
                               : unwrapper_.Unwrap(packet.sequence_number());
  statistics_.OnPacket(number, packet.timestamp(), packet.arrival_time, packet.recovered);
  return number;
}

void ReceiveCore::OnRtcp(const rtcp::Compound& compound) {
  const task::TimePoint now = task::Now();
  for (const rtcp::SenderReport& report : compound.sender_reports) {
    if (report.ssrc == config_.remote_ssrc) statistics_.OnSenderReport(report, now);
  }
  for (const rtcp::Dlrr& dlrr : compound.dlrrs) {
    // A zero last_receiver_report means the sender has had no reference time from us to echo.
    if (dlrr.ssrc != config_.local_ssrc || dlrr.last_receiver_report == 0) continue;
    const uint32_t now_compact = rtcp::CompactNtp(rtcp::NtpNow());
    const uint32_t rtt = now_compact - dlrr.last_receiver_report - dlrr.delay;  // In 1/65536 s.
    // The subtraction wraps, so a result in the upper half is a negative time and is ignored. 6554
    // units give 100 ms. The floor of 1 keeps 0 free to mean "not measured", for which Tick
    // assumes 100 ms.
    if (rtt < 0x80000000u) rtt_ms_ = std::max<uint32_t>(1, static_cast<uint32_t>((uint64_t{rtt} * 1000) >> 16));
  }
}

void ReceiveCore::Send(const std::vector<uint8_t>& packet) const {
  if (config_.rtcp_send_transport) config_.rtcp_send_transport->SendRtcp(packet.data(), packet.size());
}

void ReceiveCore::SendPli() { Send(rtcp::Pli(config_.local_ssrc, config_.remote_ssrc)); }

std::vector<int64_t> ReceiveCore::Tick(task::TimePoint now) {
  std::vector<int64_t> given_up;
  if (nack_) {
    const task::Duration rtt = std::chrono::milliseconds(rtt_ms_ == 0 ? 100 : rtt_ms_);
    const std::vector<uint16_t> lost = nack_->TakeRequests(now, rtt, &given_up);
    if (!lost.empty()) {
      if (config_.observer) config_.observer->OnNack(lost);
      Send(rtcp::Nack(config_.local_ssrc, config_.remote_ssrc, lost));
    }
  }
  if (now >= next_report_) {
    next_report_ = now + kReportInterval;
    std::vector<uint8_t> compound =
        rtcp::ReceiverReport(config_.local_ssrc, {statistics_.MakeReportBlock(config_.remote_ssrc, now)});
    if (config_.rtcp_xr_rrtr) {
      const std::vector<uint8_t> xr = rtcp::ReceiverReferenceTime(config_.local_ssrc, rtcp::NtpNow());
      // Appended to the receiver report so that both leave as one compound packet, with the report
      // first as RFC 3550 requires.
      compound.insert(compound.end(), xr.begin(), xr.end());
    }
    Send(compound);
  }
  return given_up;
}

}  // namespace platform::rtp
