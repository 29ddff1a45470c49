#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "platform/rtp/rtp_packet.h"
#include "platform/rtp/sequence_unwrapper.h"

namespace platform::rtp {

// Rebuilds lost media packets of one stream from FlexFEC repair packets (the flexible-mask form of draft 03, one
// protected SSRC). A repair packet that protects exactly one missing packet gives it back; each packet rebuilt may
// unlock another repair packet.
class FlexfecReceiver {
 public:
  using Recovered = std::function<void(RtpPacket packet)>;

  FlexfecReceiver(uint32_t fec_ssrc, uint32_t protected_ssrc, Recovered on_recovered);

  void OnMediaPacket(const RtpPacket& packet);
  void OnFecPacket(const RtpPacket& packet);

  uint32_t fec_ssrc() const { return fec_ssrc_; }
  uint32_t recovered() const { return recovered_; }

 private:
  struct Repair {
    std::vector<int64_t> protected_numbers;
    uint8_t first_byte_xor = 0, second_byte_xor = 0;
    uint16_t length_xor = 0;
    uint32_t timestamp_xor = 0;
    std::vector<uint8_t> payload_xor;
  };

  static std::optional<Repair> ParseRepair(const RtpPacket& packet, SequenceUnwrapper& unwrapper);
  bool TryRecover(const Repair& repair);
  void Prune();

  const uint32_t fec_ssrc_;
  const uint32_t protected_ssrc_;
  const Recovered on_recovered_;
  SequenceUnwrapper media_unwrapper_;
  std::map<int64_t, std::vector<uint8_t>> media_;  // The bytes of packets seen, by unwrapped number.
  std::vector<Repair> repairs_;
  uint32_t recovered_ = 0;
};

}  // namespace platform::rtp
