#pragma once

#include <cstdint>
#include <optional>

#include "platform/rtp/rtcp_packets.h"
#include "platform/rtp/sequence_unwrapper.h"

namespace platform::rtp {

// The receiver-report figures of one stream (RFC 3550 A.3 and A.8): highest number, losses and interarrival jitter.
class ReceiveStatistics {
 public:
  explicit ReceiveStatistics(int clock_rate) : clock_rate_(clock_rate) {}

  void OnPacket(int64_t unwrapped, uint32_t rtp_timestamp, task::TimePoint arrival, bool retransmitted_or_recovered);
  void OnSenderReport(const rtcp::SenderReport& report, task::TimePoint now);
  rtcp::ReportBlock MakeReportBlock(uint32_t source_ssrc, task::TimePoint now);

 private:
  const int clock_rate_;
  std::optional<int64_t> base_, highest_;
  int64_t received_ = 0;
  int64_t expected_prior_ = 0, received_prior_ = 0;
  double jitter_ = 0;
  std::optional<int64_t> last_transit_;
  uint32_t last_sender_report_ = 0;
  std::optional<task::TimePoint> sender_report_time_;
};

}  // namespace platform::rtp
