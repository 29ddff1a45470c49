/*
 * Packs one application message into an SEI unit for H.264 or HEVC and unpacks it again. Encode
 * and Decode share the header tables, so both must be given the same type; Decode skips the header
 * by its length without comparing its bytes. The size field counts the message before emulation
 * prevention, which is why Decode first removes the inserted bytes and then cuts to the size.
 */
#include "rtc/common_video/sei_codec.h"

#include <algorithm>

namespace mistra::video {

namespace {

constexpr uint8_t kH264SeiHeader[] = {0x06};
constexpr uint8_t kHevcSeiHeader[] = {0x4E, 0x01};  // Prefix SEI, layer 0, temporal id plus one 1.
constexpr uint8_t kTrailer = 0x80;
constexpr uint8_t kSizeRun = 0xFF;
constexpr uint8_t kEmulationPrevention = 0x03;

ByteSpan Header(SeiCodec::Type type) {
  return type == SeiCodec::kH264 ? ByteSpan(kH264SeiHeader) : ByteSpan(kHevcSeiHeader);
}

}  // namespace

CopyOnWriteBuffer SeiCodec::Encode(const CopyOnWriteBuffer& message, uint8_t payload_type, Type type) {
  const ByteSpan header = Header(type);
  CopyOnWriteBuffer unit;
  // The worst case inserts one byte for every two of the message.
  unit.EnsureCapacity(header.size() + 2 + message.size() / 255 + message.size() * 3 / 2 + 1);
  unit.AppendData(header);
  unit.AppendData(&payload_type, 1);
  for (size_t i = 0; i < message.size() / 255; ++i) unit.AppendData(&kSizeRun, 1);
  const auto last_size_byte = static_cast<uint8_t>(message.size() % 255);
  unit.AppendData(&last_size_byte, 1);

  int zeros = 0;
  for (uint8_t byte : message) {
    // The count restarts after an insertion, so four zeros become 00 00 03 00 00.
    if (zeros == 2 && byte <= 3) {
      unit.AppendData(&kEmulationPrevention, 1);
      zeros = 0;
    }
    unit.AppendData(&byte, 1);
    zeros = byte == 0 ? zeros + 1 : 0;
  }
  unit.AppendData(&kTrailer, 1);
  return unit;
}

CopyOnWriteBuffer SeiCodec::Decode(const CopyOnWriteBuffer& unit, Type type, int& payload_type) {
  const size_t header = Header(type).size();
  if (unit.size() <= header) return {};
  payload_type = unit[header];
  size_t position = header + 1;
  size_t size = 0;
  while (position < unit.size()) {
    const uint8_t byte = unit[position++];
    size += byte;
    // A size of 255 is written as FF 00, so the first byte below FF ends the field.
    if (byte != kSizeRun) break;
  }
  if (position >= unit.size()) return {};
  // The unit's last byte is taken as the trailer and left out, whatever its value.
  CopyOnWriteBuffer message =
      RemoveEmulationPreventionByte(ByteSpan(unit.data() + position, unit.size() - 1 - position));
  message.SetSize(std::min(size, message.size()));
  return message;
}

CopyOnWriteBuffer SeiCodec::RemoveEmulationPreventionByte(ByteSpan bytes) {
  CopyOnWriteBuffer out(0, bytes.size());
  int zeros = 0;
  for (uint8_t byte : bytes) {
    // A 03 after three zeros is data and stays, since Encode leaves no such run in the message.
    if (byte == kEmulationPrevention && zeros == 2) {
      zeros = 0;
      continue;
    }
    zeros = byte == 0 ? zeros + 1 : 0;
    out.AppendData(&byte, 1);
  }
  return out;
}

}  // namespace mistra::video
