#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "platform/task/clock.h"

namespace platform::rtp {

// One received RTP packet, owning its bytes. Header extensions of the one-byte and the two-byte form are found by
// their id; which id means what comes from the session description.
class RtpPacket {
 public:
  static constexpr size_t kFixedHeaderSize = 12;

  // None unless the bytes hold a whole RTP packet of version 2.
  static std::optional<RtpPacket> Parse(std::span<const uint8_t> bytes);
  // Distinguishes RTCP from RTP on a shared port by the payload type byte (RFC 5761).
  static bool IsRtcp(std::span<const uint8_t> bytes);

  bool marker() const { return marker_; }
  uint8_t payload_type() const { return payload_type_; }
  uint16_t sequence_number() const { return sequence_number_; }
  uint32_t timestamp() const { return timestamp_; }
  uint32_t ssrc() const { return ssrc_; }
  std::span<const uint8_t> payload() const { return {bytes_.data() + payload_offset_, payload_size_}; }
  std::span<const uint8_t> bytes() const { return bytes_; }
  size_t size() const { return bytes_.size(); }
  // The extension's data, if the packet has one with the id.
  std::optional<std::span<const uint8_t>> Extension(int id) const;

  task::TimePoint arrival_time{};
  bool recovered = false;  // Rebuilt by FEC.

 private:
  std::vector<uint8_t> bytes_;
  bool marker_ = false;
  uint8_t payload_type_ = 0;
  uint16_t sequence_number_ = 0;
  uint32_t timestamp_ = 0;
  uint32_t ssrc_ = 0;
  size_t payload_offset_ = 0;
  size_t payload_size_ = 0;
  std::map<int, std::pair<size_t, size_t>> extensions_;  // Offset and size by id.
};

}  // namespace platform::rtp
