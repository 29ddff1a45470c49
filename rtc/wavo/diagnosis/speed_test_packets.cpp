/*
 * Writes the test packets and reads the server's answers, both framed by two markers, with the
 * total length right after the first. The reader walks the common fields in the order the writer
 * lays them down, then the part that differs by command. Fields that an answer does not carry keep
 * their defaults.
 */
#include "rtc/wavo/diagnosis/speed_test_packets.h"

#include "platform/base/byte_io.h"

namespace wavo {
namespace {

constexpr uint8_t kOpeningMarker = 0x02;
constexpr uint8_t kClosingMarker = 0x03;
constexpr uint16_t kTestPacketCommand = 725;
// After the tiny id, where a media packet has its sequence numbers.
constexpr size_t kUnusedHeadSize = 23;

platform::ByteView TakeCounted(platform::ByteReader& reader) { return reader.Take(reader.U16()); }

}  // namespace

platform::Bytes SpeedTestUdtPacketizer::Write(uint32_t sequence, const std::string& key, uint32_t node_index,
                                              uint16_t packet_count) const {
  platform::ByteWriter writer;
  writer.U8(kOpeningMarker).U16(length_).U32(sequence).U16(kTestPacketCommand).U64(tiny_id_);
  writer.Put(platform::Bytes(kUnusedHeadSize)).U16(0);
  writer.U16(key.size()).Put(key).U32(node_index).U16(packet_count).U16(0);
  // The length of the padding: a 500-byte packet with a 43-byte key has 400. The overhead includes
  // the closing marker, which is not written yet. A length too small for the key would wrap around
  // here.
  platform::Bytes packet = writer.U32(length_ - key.size() - kSpeedTestPacketOverhead).Take();
  packet.resize(length_);
  packet.back() = kClosingMarker;
  return packet;
}

std::optional<SpeedTestUdtReader::SpeedTestResponse> SpeedTestUdtReader::Parse(ByteSpan datagram, bool bandwidth_mode) {
  platform::ByteReader reader(datagram);
  if (reader.U8() != kOpeningMarker || reader.U16() != datagram.size()) return std::nullopt;
  SpeedTestResponse response;
  response.size = datagram.size();
  response.sequence = reader.U32();
  response.command = static_cast<Command>(reader.U16());
  reader.Skip(sizeof(uint64_t) + kUnusedHeadSize);
  TakeCounted(reader);  // The head's extension.
  TakeCounted(reader);  // The key.
  response.node_index = reader.U32();

  switch (response.command) {
    case Command::kEcho:
      response.count = reader.U16();
      TakeCounted(reader);
      break;
    case Command::kDownstream: {
      response.downstream_total = reader.U16();
      response.wait_extension_ms = reader.U32();
      platform::ByteReader extension(TakeCounted(reader));
      // An extension of another size is passed over, which leaves the count at 0 and the server's
      // rate empty.
      if (bandwidth_mode && extension.remaining() == 2 * sizeof(uint16_t)) {
        response.count = extension.U16();
        response.server_up_kbps = extension.U16();
      }
      reader.Skip(reader.U32());
      break;
    }
    case Command::kUpstreamReport: {
      response.count = reader.U16();
      platform::ByteReader extension(TakeCounted(reader));
      if (bandwidth_mode && extension.remaining() == sizeof(uint16_t)) response.server_up_kbps = extension.U16();
      break;
    }
    default:
      return std::nullopt;
  }
  // The marker has to stand right after the last field, so an answer whose inner lengths lead
  // elsewhere is refused.
  return reader.U8() == kClosingMarker ? std::optional(response) : std::nullopt;
}

}  // namespace wavo
