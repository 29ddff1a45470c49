/*
 * Reads one datagram into an RtpPacket in a single forward pass. Parse copies the bytes, takes the
 * fixed header fields, then moves an offset past the CSRC list and the header extension; what is
 * left, less padding, is the payload. Payload and extensions are kept as offsets into the packet's
 * own copy, so they stay right when the packet is copied or moved. Extension turns such an offset
 * back into a span, which lives no longer than the packet.
 */
#include "platform/rtp/rtp_packet.h"

#include "platform/rtp/byte_order.h"

namespace platform::rtp {
namespace {

constexpr uint16_t kOneByteProfile = 0xBEDE;
constexpr uint16_t kTwoByteProfileMask = 0xFFF0;
constexpr uint16_t kTwoByteProfile = 0x1000;

}  // namespace

bool RtpPacket::IsRtcp(std::span<const uint8_t> bytes) {
  if (bytes.size() < 4 || (bytes[0] >> 6) != 2) return false;
  const uint8_t type = bytes[1];
  // The whole second byte is compared, marker bit included, so RTP with the marker set and payload
  // type 64 to 95 would also count as RTCP.
  return type >= 192 && type <= 223;
}

std::optional<RtpPacket> RtpPacket::Parse(std::span<const uint8_t> bytes) {
  if (bytes.size() < kFixedHeaderSize || (bytes[0] >> 6) != 2) return std::nullopt;
  RtpPacket packet;
  packet.bytes_.assign(bytes.begin(), bytes.end());
  const uint8_t* p = packet.bytes_.data();
  const size_t size = bytes.size();
  const bool padding = p[0] & 0x20;
  const bool extension = p[0] & 0x10;
  const size_t csrcs = p[0] & 0x0F;
  packet.marker_ = p[1] & 0x80;
  packet.payload_type_ = p[1] & 0x7F;
  packet.sequence_number_ = Read16(p + 2);
  packet.timestamp_ = Read32(p + 4);
  packet.ssrc_ = Read32(p + 8);

  size_t offset = kFixedHeaderSize + 4 * csrcs;
  if (offset > size) return std::nullopt;
  if (extension) {
    if (offset + 4 > size) return std::nullopt;
    const uint16_t profile = Read16(p + offset);
    // The length counts 32-bit words without the four bytes of the block's own header: 2 means 8
    // bytes.
    const size_t length = size_t{Read16(p + offset + 2)} * 4;
    const size_t begin = offset + 4, end = begin + length;
    if (end > size) return std::nullopt;
    const bool one_byte = profile == kOneByteProfile;
    const bool two_byte = (profile & kTwoByteProfileMask) == kTwoByteProfile;
    // A block with another profile is not read, but its length still moves the payload offset.
    for (size_t at = begin; (one_byte || two_byte) && at < end;) {
      if (p[at] == 0) {  // Padding between elements.
        ++at;
        continue;
      }
      int id;
      size_t element_size, header;
      if (one_byte) {
        id = p[at] >> 4;
        element_size = (p[at] & 0x0F) + 1u;
        header = 1;
        if (id == 15) break;  // Reserved: stop reading.
      } else {
        if (at + 2 > end) break;
        id = p[at];
        element_size = p[at + 1];
        header = 2;
      }
      if (at + header + element_size > end) return std::nullopt;
      packet.extensions_[id] = {at + header, element_size};
      at += header + element_size;
    }
    // Taken from the block's length, not from where the loop stopped, so an early break leaves the
    // payload offset right.
    offset = end;
  }
  size_t padding_size = 0;
  if (padding) {
    if (size == offset) return std::nullopt;
    padding_size = p[size - 1];
    // The last byte counts itself, so zero is invalid. The bound keeps the subtraction below from
    // wrapping.
    if (padding_size == 0 || offset + padding_size > size) return std::nullopt;
  }
  packet.payload_offset_ = offset;
  packet.payload_size_ = size - offset - padding_size;
  return packet;
}

std::optional<std::span<const uint8_t>> RtpPacket::Extension(int id) const {
  const auto found = extensions_.find(id);
  if (found == extensions_.end()) return std::nullopt;
  return std::span<const uint8_t>(bytes_.data() + found->second.first, found->second.second);
}

}  // namespace platform::rtp
