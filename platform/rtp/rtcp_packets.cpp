/*
 * Builds RTCP packets and reads compound ones. Each builder fills a Writer, which keeps the fields
 * in network byte order and sets the header's length last. Parse walks a compound packet by those
 * lengths, picks out the types it knows and steps over the others. For NACK and transport feedback
 * it undoes the grouping that the builders apply, so a change to either format has to be made on
 * both sides.
 */
#include "platform/rtp/rtcp_packets.h"

#include <algorithm>

#include "platform/rtp/byte_order.h"

namespace platform::rtp::rtcp {
namespace {

using namespace std::chrono_literals;

constexpr uint8_t kSenderReport = 200;
constexpr uint8_t kReceiverReportType = 201;
constexpr uint8_t kTransportFeedbackType = 205;
constexpr uint8_t kPayloadFeedbackType = 206;
constexpr uint8_t kExtendedReport = 207;
constexpr uint8_t kNackFormat = 1;
constexpr uint8_t kPliFormat = 1;
constexpr uint8_t kTransportCcFormat = 15;
constexpr uint8_t kRrtrBlock = 4;
constexpr uint8_t kDlrrBlock = 5;
constexpr int64_t kDeltaUnitUs = 250;
constexpr int64_t kReferenceUnitUs = 64000;

// Builds one packet. The constructor leaves the two length bytes at zero, and Finish sets them
// once the size is known.
class Writer {
 public:
  Writer(uint8_t count_or_format, uint8_t type) { out_ = {uint8_t(0x80 | count_or_format), type, 0, 0}; }
  Writer& U8(uint8_t v) { return out_.push_back(v), *this; }
  Writer& U16(uint16_t v) { return U8(uint8_t(v >> 8)).U8(uint8_t(v)); }
  Writer& U24(uint32_t v) { return U8(uint8_t(v >> 16)).U16(uint16_t(v)); }
  Writer& U32(uint32_t v) { return U16(uint16_t(v >> 16)).U16(uint16_t(v)); }
  std::vector<uint8_t> Finish() {
    // RTCP counts in 32-bit words, so the end is padded with zeros. The length field is the word
    // count less one: a PLI of 12 bytes has 2. The buffer is moved out, so a writer serves for one
    // packet.
    out_.resize((out_.size() + 3) / 4 * 4, 0);
    const size_t words = out_.size() / 4 - 1;
    out_[2] = uint8_t(words >> 8);
    out_[3] = uint8_t(words);
    return std::move(out_);
  }

 private:
  std::vector<uint8_t> out_;
};

}  // namespace

uint64_t NtpNow() {
  const int64_t us = task::NowUs();
  const uint64_t seconds = static_cast<uint64_t>(us / 1000000);
  // The rest of a second is scaled to 2^32 parts: 1500000 us gives 1 second and a fraction of
  // 0x80000000.
  const uint64_t fraction = (static_cast<uint64_t>(us % 1000000) << 32) / 1000000;
  return seconds << 32 | fraction;
}

std::vector<uint8_t> ReceiverReport(uint32_t sender_ssrc, const std::vector<ReportBlock>& blocks) {
  // The count field has five bits, so blocks after the 31st are left out.
  Writer writer(static_cast<uint8_t>(std::min<size_t>(blocks.size(), 31)), kReceiverReportType);
  writer.U32(sender_ssrc);
  for (size_t i = 0; i < blocks.size() && i < 31; ++i) {
    const ReportBlock& b = blocks[i];
    // The loss count is signed and goes out as 24-bit two's complement, so -1 becomes 0xFFFFFF.
    writer.U32(b.source_ssrc)
        .U8(b.fraction_lost)
        .U24(static_cast<uint32_t>(std::clamp(b.cumulative_lost, -0x800000, 0x7FFFFF)) & 0xFFFFFF);
    writer.U32(b.extended_highest_sequence).U32(b.jitter).U32(b.last_sender_report).U32(b.delay_since_sender_report);
  }
  return writer.Finish();
}

std::vector<uint8_t> Nack(uint32_t sender_ssrc, uint32_t media_ssrc, std::vector<uint16_t> lost) {
  Writer writer(kNackFormat, kTransportFeedbackType);
  writer.U32(sender_ssrc).U32(media_ssrc);
  // Ordered from the oldest, so that one PID can cover up to 16 that follow it.
  if (!lost.empty()) {
    const uint16_t first = lost.front();
    // Distances from the first entry are taken modulo 65536, so 65534, 65535, 0 keep that order
    // across the wrap.
    std::ranges::sort(lost, [first](uint16_t a, uint16_t b) {
      return static_cast<uint16_t>(a - first) < static_cast<uint16_t>(b - first);
    });
  }
  for (size_t i = 0; i < lost.size();) {
    const uint16_t pid = lost[i++];
    uint16_t mask = 0;
    while (i < lost.size()) {
      // Bit n of the mask stands for pid + n + 1: losses 10, 11 and 13 become PID 10 with mask 5.
      // A duplicate of the PID has distance 0 and no bit, so it is skipped.
      const uint16_t distance = static_cast<uint16_t>(lost[i] - pid);
      if (distance == 0) {
        ++i;
        continue;
      }
      if (distance > 16) break;
      mask |= static_cast<uint16_t>(1u << (distance - 1));
      ++i;
    }
    writer.U16(pid).U16(mask);
  }
  return writer.Finish();
}

std::vector<uint8_t> Pli(uint32_t sender_ssrc, uint32_t media_ssrc) {
  return Writer(kPliFormat, kPayloadFeedbackType).U32(sender_ssrc).U32(media_ssrc).Finish();
}

std::vector<uint8_t> ReceiverReferenceTime(uint32_t sender_ssrc, uint64_t ntp) {
  Writer writer(0, kExtendedReport);
  // The block length of 2 counts the words after the block's own header, which are the two halves
  // of the NTP time.
  writer.U32(sender_ssrc).U8(kRrtrBlock).U8(0).U16(2);
  writer.U32(static_cast<uint32_t>(ntp >> 32)).U32(static_cast<uint32_t>(ntp));
  return writer.Finish();
}

std::vector<uint8_t> TransportFeedback(uint32_t sender_ssrc, uint32_t media_ssrc, uint8_t feedback_count,
                                       const std::vector<ReceivedPacket>& packets) {
  Writer writer(kTransportCcFormat, kTransportFeedbackType);
  writer.U32(sender_ssrc).U32(media_ssrc);
  if (packets.empty()) return writer.Finish();
  const uint16_t base = packets.front().transport_sequence;
  // Spans first to last, gaps included: packets 10 and 12 give a count of 3. The 16-bit cast keeps
  // this right across a wrap.
  const uint16_t count = static_cast<uint16_t>(packets.back().transport_sequence - base + 1);
  // Rounded down to 64 ms, so the first packet lies at most 255 units of 250 us after it and its
  // delta fits in one byte.
  const int64_t reference = packets.front().arrival.time_since_epoch().count() / kReferenceUnitUs;
  writer.U16(base).U16(count).U24(static_cast<uint32_t>(reference) & 0xFFFFFF).U8(feedback_count);

  // Status of each sequence number from the base: 0 not received, 1 small delta, 2 large delta.
  std::vector<uint8_t> statuses(count, 0);
  std::vector<int64_t> deltas(count, 0);
  int64_t previous = reference * kReferenceUnitUs;
  for (const ReceivedPacket& packet : packets) {
    const uint16_t index = static_cast<uint16_t>(packet.transport_sequence - base);
    // A repeated sequence number keeps its first arrival.
    if (index >= count || statuses[index] != 0) continue;
    const int64_t arrival = packet.arrival.time_since_epoch().count();
    const int64_t delta = (arrival - previous) / kDeltaUnitUs;
    // Moves on by the rounded delta, not to the true arrival, so that rounding errors do not add
    // up. Arrivals 300 us apart give deltas of 1, 1, 1, 1, 2, which together make the full 1500
    // us.
    previous += delta * kDeltaUnitUs;
    deltas[index] = std::clamp<int64_t>(delta, INT16_MIN, INT16_MAX);
    statuses[index] = (delta >= 0 && delta <= 255) ? 1 : 2;
  }
  for (size_t i = 0; i < statuses.size();) {
    size_t run = 1;
    while (i + run < statuses.size() && statuses[i + run] == statuses[i] && run < 0x1FFF) ++run;
    // A run-length chunk: top bit clear, status in the next two bits, run in the low 13, hence the
    // limit of 0x1FFF. Three small deltas make 0x2003.
    writer.U16(static_cast<uint16_t>(statuses[i] << 13 | run));
    i += run;
  }
  for (size_t i = 0; i < statuses.size(); ++i) {
    // Deltas follow all the chunks and carry no size of their own; a reader learns from the status
    // whether to take one byte or two.
    if (statuses[i] == 1) writer.U8(static_cast<uint8_t>(deltas[i]));
    if (statuses[i] == 2) writer.U16(static_cast<uint16_t>(deltas[i]));
  }
  return writer.Finish();
}

Compound Parse(std::span<const uint8_t> bytes) {
  Compound compound;
  const uint8_t* p = bytes.data();
  size_t rest = bytes.size();
  while (rest >= 4) {
    // At least 4 even when the field is zero, so the walk always advances.
    const size_t length = (size_t{Read16(p + 2)} + 1) * 4;
    if ((p[0] >> 6) != 2 || length > rest) break;
    compound.valid = true;
    const uint8_t count = p[0] & 0x1F;
    const uint8_t type = p[1];
    // 28 bytes cover the header, the SSRC and the sender's figures. Report blocks after them are
    // not read.
    if (type == kSenderReport && length >= 28) {
      compound.sender_reports.push_back(
          {Read32(p + 4), uint64_t{Read32(p + 8)} << 32 | Read32(p + 12), Read32(p + 16)});
    } else if (type == kExtendedReport && length >= 8) {
      for (size_t at = 8; at + 4 <= length;) {
        const uint8_t block = p[at];
        const size_t block_length = (size_t{Read16(p + at + 2)} + 1) * 4;
        // Ends only the walk through this extended report; the outer loop goes on with the next
        // packet.
        if (at + block_length > length) break;
        if (block == kDlrrBlock) {
          for (size_t sub = at + 4; sub + 12 <= at + block_length; sub += 12) {
            compound.dlrrs.push_back({Read32(p + sub), Read32(p + sub + 4), Read32(p + sub + 8)});
          }
        }
        at += block_length;
      }
    } else if (type == kTransportFeedbackType && count == kNackFormat && length >= 12) {
      Nacked nacked{Read32(p + 8), {}};
      for (size_t at = 12; at + 4 <= length; at += 4) {
        const uint16_t pid = Read16(p + at), mask = Read16(p + at + 2);
        nacked.sequence_numbers.push_back(pid);
        for (int bit = 0; bit < 16; ++bit) {
          if (mask >> bit & 1) nacked.sequence_numbers.push_back(static_cast<uint16_t>(pid + bit + 1));
        }
      }
      compound.nacks.push_back(std::move(nacked));
    } else if (type == kPayloadFeedbackType && count == kPliFormat && length >= 12) {
      compound.plis.push_back(Read32(p + 8));
    } else if (type == kTransportFeedbackType && count == kTransportCcFormat && length >= 20) {
      const uint16_t base = Read16(p + 12), status_count = Read16(p + 14);
      // The low byte of this word is the feedback count, which the shift drops.
      const int64_t reference = static_cast<int64_t>(Read32(p + 16) >> 8) * kReferenceUnitUs;
      std::vector<uint8_t> statuses;
      size_t at = 20;
      while (statuses.size() < status_count && at + 2 <= length) {
        const uint16_t chunk = Read16(p + at);
        at += 2;
        if ((chunk & 0x8000) == 0) {
          // The run is cut to the statuses still due, so a long one cannot push the list past
          // status_count.
          statuses.insert(statuses.end(), std::min<size_t>(chunk & 0x1FFF, status_count - statuses.size()),
                          static_cast<uint8_t>(chunk >> 13 & 3));
        } else if (chunk & 0x4000) {
          // With the top two bits set, the chunk holds seven 2-bit statuses, the earliest in the
          // highest bits. With only the top bit set it holds fourteen 1-bit ones, received or not.
          for (int i = 6; i >= 0 && statuses.size() < status_count; --i) statuses.push_back(chunk >> (2 * i) & 3);
        } else {
          for (int i = 13; i >= 0 && statuses.size() < status_count; --i) statuses.push_back(chunk >> i & 1);
        }
      }
      std::vector<std::optional<int64_t>> arrivals;
      int64_t time = reference;
      for (const uint8_t status : statuses) {
        if (status == 0) {
          arrivals.push_back(std::nullopt);
          continue;
        }
        if (status == 1 && at + 1 <= length) {
          time += p[at++] * kDeltaUnitUs;
        } else if (status == 2 && at + 2 <= length) {
          time += static_cast<int16_t>(Read16(p + at)) * kDeltaUnitUs;
          at += 2;
        } else {
          // A delta beyond the packet's end, or the undefined status 3, stops here. The arrivals
          // read so far are kept, so the list may be shorter than status_count.
          break;
        }
        arrivals.push_back(time);
      }
      compound.transport_feedback.emplace_back(base, std::move(arrivals));
    }
    p += length;
    rest -= length;
  }
  return compound;
}

}  // namespace platform::rtp::rtcp
