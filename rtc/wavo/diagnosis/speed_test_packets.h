#pragma once

#include <optional>

#include "platform/base/bytes.h"
#include "rtc/wavo/aliases.h"

// The datagrams of the speed test, which are of the older kind of media packet.
namespace wavo {

// What a test packet holds besides its key and padding.
inline constexpr size_t kSpeedTestPacketOverhead = 57;

class SpeedTestUdtPacketizer {
 public:
  // The length is at least the overhead plus that of the key.
  SpeedTestUdtPacketizer(size_t length, uint64_t tiny_id) : length_(length), tiny_id_(tiny_id) {}

  platform::Bytes Write(uint32_t sequence, const std::string& key, uint32_t node_index, uint16_t packet_count) const;

 private:
  const size_t length_;
  const uint64_t tiny_id_;
};

class SpeedTestUdtReader {
 public:
  enum class Command : uint16_t { kEcho = 726, kDownstream = 728, kUpstreamReport = 730 };

  struct SpeedTestResponse {
    Command command{};
    uint32_t size = 0;
    uint32_t node_index = 0;
    uint32_t sequence = 0;
    uint16_t count = 0;  // Of the test packets that the server has received.
    uint16_t downstream_total = 0;
    uint32_t wait_extension_ms = 0;
    std::optional<uint16_t> server_up_kbps;  // In bandwidth mode.
  };

  static std::optional<SpeedTestResponse> Parse(ByteSpan datagram, bool bandwidth_mode);
};

}  // namespace wavo
