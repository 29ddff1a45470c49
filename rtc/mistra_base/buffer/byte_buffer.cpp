#include "rtc/mistra_base/buffer/byte_buffer.h"

namespace mistra {

bool ByteBufferReader::ReadUVarint(uint64_t* out) {
  constexpr uint8_t kContinues = 0x80;
  if (!out) return false;
  uint64_t value = 0;
  uint8_t byte = 0;
  for (int shift = 0; shift < 64 && ReadUInt8(&byte); shift += 7) {
    value |= static_cast<uint64_t>(byte & ~kContinues) << shift;
    if (!(byte & kContinues)) {
      *out = value;
      return true;
    }
  }
  return false;
}

bool ByteBufferReader::ReadBytes(void* out, size_t length) {
  ByteSpan bytes;
  if (!ReadSpan(&bytes, length)) return false;
  std::ranges::copy(bytes, static_cast<uint8_t*>(out));
  return true;
}

bool ByteBufferReader::ReadString(std::string* out, size_t length) {
  ByteSpan bytes;
  if (!out || !ReadSpan(&bytes, length)) return false;
  out->append(AsText(bytes));
  return true;
}

}  // namespace mistra
