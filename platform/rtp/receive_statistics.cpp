/*
 * Collects per-packet counts and arrival times and turns them into a report block on request.
 * Losses are not tracked one by one: they are the span from the first to the highest number, less
 * the packets received. MakeReportBlock also closes the interval for the loss fraction, so an
 * extra call shortens the next report's interval.
 */
#include "platform/rtp/receive_statistics.h"

#include <algorithm>
#include <cmath>

namespace platform::rtp {

void ReceiveStatistics::OnPacket(int64_t unwrapped, uint32_t rtp_timestamp, task::TimePoint arrival,
                                 bool retransmitted_or_recovered) {
  if (!base_) base_ = unwrapped;
  ++received_;
  if (!highest_ || unwrapped > *highest_) highest_ = unwrapped;
  // A repaired packet left the sender long ago; its transit says nothing of the path.
  if (retransmitted_or_recovered || clock_rate_ <= 0) return;
  const int64_t arrival_units = arrival.time_since_epoch().count() * clock_rate_ / 1000000;
  const int64_t transit = arrival_units - rtp_timestamp;
  if (last_transit_) {
    // Cutting the difference to 32 bits cancels the 2^32 jump in transit when the RTP timestamp
    // wraps.
    const double d = std::abs(static_cast<double>(static_cast<int32_t>(transit - *last_transit_)));
    jitter_ += (d - jitter_) / 16;
  }
  last_transit_ = transit;
}

void ReceiveStatistics::OnSenderReport(const rtcp::SenderReport& report, task::TimePoint now) {
  last_sender_report_ = rtcp::CompactNtp(report.ntp);
  sender_report_time_ = now;
}

rtcp::ReportBlock ReceiveStatistics::MakeReportBlock(uint32_t source_ssrc, task::TimePoint now) {
  rtcp::ReportBlock block;
  block.source_ssrc = source_ssrc;
  if (!base_) return block;
  const int64_t expected = *highest_ - *base_ + 1;
  block.cumulative_lost = static_cast<int32_t>(std::clamp<int64_t>(expected - received_, -0x800000, 0x7FFFFF));
  const int64_t expected_interval = expected - expected_prior_, received_interval = received_ - received_prior_;
  const int64_t lost_interval = expected_interval - received_interval;
  // With 10 expected and 8 received, 2 * 256 / 10 gives 51. The expected count grows only when a
  // packet arrives, so an interval that expects packets has received at least one and the result
  // stays below 256. Duplicates can make the loss negative, which reads as 0.
  block.fraction_lost =
      expected_interval <= 0 || lost_interval <= 0 ? 0 : static_cast<uint8_t>((lost_interval << 8) / expected_interval);
  expected_prior_ = expected;
  received_prior_ = received_;
  block.extended_highest_sequence = static_cast<uint32_t>(*highest_);
  block.jitter = static_cast<uint32_t>(jitter_);
  if (sender_report_time_) {
    block.last_sender_report = last_sender_report_;
    const auto delay = std::chrono::duration_cast<std::chrono::microseconds>(now - *sender_report_time_).count();
    // Half a second, 500000 us, becomes 32768.
    block.delay_since_sender_report = static_cast<uint32_t>(delay * 65536 / 1000000);
  }
  return block;
}

}  // namespace platform::rtp
