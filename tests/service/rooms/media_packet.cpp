/*
 * Turns one framed media packet into its fields and back, and handles the encryption of its
 * payload. The bytes are a start marker, a two-byte length, the head, the payload and an end
 * marker. Parse leaves the payload as it came, Open decrypts it in place, and Sealed writes
 * everything out again under a key that may differ.
 */
#include "tests/service/rooms/media_packet.h"

#include "platform/base/byte_io.h"
#include "tests/service/rooms/wire.h"

namespace service::rooms {
namespace {

constexpr char kStart = 0x07, kEnd = 0x08;
constexpr size_t kFramingSize = 4;  // Both markers and the length.
constexpr size_t kNonceSize = 12;

// Writes the fields in the order in which Parse reads them, so the two must change together. The
// first 12 bytes serve as nonce: the mixed sequence, the command and six bytes of the tiny id.
std::string HeadOf(const MediaPacket& p) {
  platform::ByteWriter head;
  head.U32(p.mixed_sequence).U16(p.command).U64(p.tiny_id).U32(p.room_index).U32(p.location_id).U32(p.sequence);
  head.U16(p.extension.size()).Put(p.extension).U32(p.timestamp).U8(p.stream_type).U8(p.frame_type);
  return platform::ToString(head.bytes());
}

}  // namespace

uint32_t BitOf(uint32_t stream_type) {
  constexpr std::pair<uint32_t, uint32_t> kBits[] = {
      {kBigVideo, 0x1}, {kSmallVideo, 0x2}, {kScreen, 0x4}, {kAudio, 0x8}, {kCustomData, 0x100}};
  for (const auto& [type, bit] : kBits) {
    if (type == stream_type) return bit;
  }
  return 0;
}

std::optional<MediaPacket> MediaPacket::Parse(std::string_view bytes) {
  if (bytes.size() < kFramingSize || bytes.front() != kStart || bytes.back() != kEnd) return std::nullopt;
  platform::ByteReader reader(bytes.substr(1, bytes.size() - 2));
  // The length covers the whole packet: 40 bytes between the length and the end marker make it 44.
  if (reader.U16() != bytes.size()) return std::nullopt;
  MediaPacket packet;
  packet.mixed_sequence = reader.U32();
  packet.command = reader.U16();
  packet.tiny_id = reader.U64();
  packet.room_index = reader.U32();
  packet.location_id = reader.U32();
  packet.sequence = reader.U32();
  packet.extension = reader.Text(reader.U16());
  packet.timestamp = reader.U32();
  packet.stream_type = reader.U8();
  packet.frame_type = reader.U8();
  packet.payload = reader.Text(reader.remaining());
  return reader.ok() ? std::optional(packet) : std::nullopt;
}

bool MediaPacket::Open(const std::string& key) {
  if (key.empty()) return true;
  auto text = Gcm(false, key, HeadOf(*this).substr(0, kNonceSize), payload);
  // On failure the payload stays as it was.
  if (text) payload = *std::move(text);
  return text.has_value();
}

std::string MediaPacket::Sealed(const std::string& key) const {
  const std::string head = HeadOf(*this);
  const std::string body = key.empty() ? payload : *Gcm(true, key, head.substr(0, kNonceSize), payload);
  platform::ByteWriter packet;
  packet.U8(kStart).U16(kFramingSize + head.size() + body.size()).Put(head).Put(body).U8(kEnd);
  return platform::ToString(packet.bytes());
}

}  // namespace service::rooms
