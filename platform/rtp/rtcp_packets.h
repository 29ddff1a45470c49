#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "platform/task/clock.h"

// The RTCP that a receiver writes (RFC 3550, 4585, 3611 and the transport-wide feedback draft), and what it reads of
// the sender's.
namespace platform::rtp::rtcp {

struct ReportBlock {
  uint32_t source_ssrc = 0;
  uint8_t fraction_lost = 0;
  int32_t cumulative_lost = 0;  // 24 bits on the wire.
  uint32_t extended_highest_sequence = 0;
  uint32_t jitter = 0;
  uint32_t last_sender_report = 0;         // Middle 32 bits of its NTP time.
  uint32_t delay_since_sender_report = 0;  // In 1/65536 s.
};

std::vector<uint8_t> ReceiverReport(uint32_t sender_ssrc, const std::vector<ReportBlock>& blocks);
// The lost sequence numbers, in any order; they are grouped into PID and bit-mask pairs.
std::vector<uint8_t> Nack(uint32_t sender_ssrc, uint32_t media_ssrc, std::vector<uint16_t> lost);
std::vector<uint8_t> Pli(uint32_t sender_ssrc, uint32_t media_ssrc);
// An extended report with a receiver reference time block.
std::vector<uint8_t> ReceiverReferenceTime(uint32_t sender_ssrc, uint64_t ntp);

struct ReceivedPacket {
  uint16_t transport_sequence = 0;
  task::TimePoint arrival{};
};
// Packets in transport order from the base; a gap reads as not received.
std::vector<uint8_t> TransportFeedback(uint32_t sender_ssrc, uint32_t media_ssrc, uint8_t feedback_count,
                                       const std::vector<ReceivedPacket>& packets);

// A 64-bit NTP-format reading of the monotonic clock: the receiver only compares it with its own echoes.
uint64_t NtpNow();
inline uint32_t CompactNtp(uint64_t ntp) { return static_cast<uint32_t>(ntp >> 16); }

struct SenderReport {
  uint32_t ssrc = 0;
  uint64_t ntp = 0;
  uint32_t rtp_timestamp = 0;
};
struct Dlrr {
  uint32_t ssrc = 0;
  uint32_t last_receiver_report = 0;
  uint32_t delay = 0;  // In 1/65536 s.
};
struct Nacked {
  uint32_t media_ssrc = 0;
  std::vector<uint16_t> sequence_numbers;
};

// What a compound packet holds of interest. A packet that breaks its own lengths ends the walk.
struct Compound {
  bool valid = false;  // At least one header could be read.
  std::vector<SenderReport> sender_reports;
  std::vector<Dlrr> dlrrs;
  std::vector<Nacked> nacks;
  std::vector<uint32_t> plis;                                                                // Media SSRCs.
  std::vector<std::pair<uint16_t, std::vector<std::optional<int64_t>>>> transport_feedback;  // For tests and peers.
};
Compound Parse(std::span<const uint8_t> bytes);

}  // namespace platform::rtp::rtcp
