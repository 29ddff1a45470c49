#include "rtc/wavo/video/sei_codec.h"

#include "platform/base/byte_io.h"

namespace wavo {
namespace {

constexpr uint32_t kStartCode = 1;
constexpr uint8_t kH264Header = 0x06;
constexpr uint16_t kHevcHeader = 0x4E01;
constexpr uint8_t kSizeContinues = 0xFF;
constexpr uint8_t kEscape = 0x03;
constexpr uint8_t kStopBit = 0x80;

}  // namespace

VideoFrame SeiCodec::Encode(const CopyOnWriteBuffer& payload, uint8_t payload_type, Type type) {
  platform::ByteWriter unit;
  unit.U32(kStartCode);
  type == Type::kHevc ? unit.U16(kHevcHeader) : unit.U8(kH264Header);
  unit.U8(payload_type);
  for (size_t i = 0; i < payload.size() / kSizeContinues; ++i) unit.U8(kSizeContinues);
  unit.U8(payload.size() % kSizeContinues);

  int zeros = 0;
  for (const uint8_t byte : payload) {
    if (zeros == 2 && byte <= kEscape) {
      unit.U8(kEscape);
      zeros = 0;
    }
    unit.U8(byte);
    zeros = byte == 0 ? zeros + 1 : 0;
  }
  return VideoFrame(CopyOnWriteBuffer(ByteSpan(unit.U8(kStopBit).bytes())));
}

VideoFrame SeiCodec::Decode(ByteSpan unit, Type type) {
  platform::ByteReader reader(unit);
  reader.Skip(type == Type::kHevc ? sizeof(kHevcHeader) : sizeof(kH264Header));
  const uint8_t payload_type = reader.U8();
  size_t size = 0;
  for (uint8_t byte = kSizeContinues; byte == kSizeContinues; size += byte) byte = reader.U8();
  if (reader.remaining() == 0) return {};

  platform::ByteWriter payload;
  int zeros = 0;
  for (const uint8_t byte : reader.Take(reader.remaining() - sizeof(kStopBit))) {
    if (payload.size() == size) break;
    if (zeros < 2 || byte != kEscape) payload.U8(byte);
    zeros = byte == 0 ? zeros + 1 : 0;
  }
  VideoFrame frame{CopyOnWriteBuffer(ByteSpan(payload.bytes()))};
  frame.sei_payload_type = payload_type;
  return frame;
}

}  // namespace wavo
