/*
 * Recognises a frame by its outer bytes and describes its parts as offsets and lengths within the
 * packet. ParsePacket works on a scratch record and hands it over only when the checks pass, so a
 * caller doesn't see half a parse. ParseExtraPacketInfo can then walk the extension range of a V3
 * packet. BuildSignalFrame writes the layout that ParseSignal takes apart.
 */
#include "rtc/wavo/protocol/packet.h"

#include "platform/base/byte_io.h"

namespace wavo {
namespace {

using platform::ByteReader;

enum ExtensionType : uint16_t {
  kExtAudioData = 1000,
  kExtSecondAudioData = 1008,
  kExtNtpTime = 10003,
  kExtAudioExtraData = 10004,
  kExtSvcInfo = 10005,
};

bool ParseSignal(ByteSpan packet, PacketInfo& info) {
  ByteReader reader(packet.subspan(1));
  info.head_offset = kSignalHeadOffset;
  info.head_length = reader.U32();
  info.payload_length = reader.U32();
  info.payload_offset = kSignalHeadOffset + info.head_length;
  // The sizes have to add up exactly: a head of 20 and a body of 30 need 9 + 20 + 30 + 1 = 60
  // bytes. The first test turns away a frame with neither head nor body, which has 10.
  return packet.size() > kSignalFrameOverhead && packet.size() == info.payload_offset + info.payload_length + 1;
}

bool ParseMedia(ByteSpan packet, PacketInfo& info) {
  constexpr size_t kOldBytesBeforeSequence = 19;
  const bool is_v3 = info.type == kPacketUdtV3;
  // Leaves out both outer bytes. The subtraction can't wrap: start and end bytes differ, so a
  // packet of this type has at least two bytes.
  ByteReader reader(packet.subspan(1, packet.size() - 2));
  // Position from the front of the packet. In one of 100 bytes, 98 are unread at first, which
  // gives 100 - 1 - 98 = 1.
  const auto offset = [&] { return packet.size() - 1 - reader.remaining(); };

  // The length on the wire counts the whole packet, outer bytes included.
  if (reader.U16() != packet.size()) return false;
  info.mixed_sequence = reader.U32();
  info.payload_type = reader.U16();
  info.tiny_id = reader.U64();
  if (is_v3) info.header_word = reader.U32();
  // Between the id and the sequence V3 has 8 bytes, of which the first four were just kept; the
  // older kind has 19, all passed over.
  reader.Skip(is_v3 ? sizeof(uint32_t) : kOldBytesBeforeSequence);
  info.sequence = reader.U32();

  const size_t extension_length = reader.U16();
  // For the older kind the extension is skipped but not reported, so its Extension range stays
  // empty.
  if (is_v3) {
    info.extension_offset = offset();
    info.extension_length = extension_length;
  }
  reader.Skip(extension_length);

  // The older kind holds its time stamp in the byte order of its senders.
  info.timestamp = ByteReader(reader.Take(sizeof(uint32_t)), is_v3 ? std::endian::big : std::endian::little).U32();
  info.stream_type = reader.U8();
  info.frame_type = reader.U8();
  info.payload_offset = offset();
  info.payload_length = reader.remaining();
  // The reader is asked once, after the last read. An empty payload is accepted in V3 alone.
  return reader.ok() && (is_v3 || info.payload_length > 0);
}

}  // namespace

PacketType PeekPacketType(ByteSpan packet) {
  if (packet.empty()) return kPacketUnknown;
  if (packet.front() == kSignalStart && packet.back() == kSignalEnd) return kPacketSignal;
  if (packet.front() == kUdtStart && packet.back() == kUdtEnd) return kPacketUdt;
  if (packet.front() == kUdtV3Start && packet.back() == kUdtV3End) return kPacketUdtV3;
  return kPacketUnknown;
}

bool ParsePacket(ByteSpan packet, PacketInfo* info) {
  info->type = PeekPacketType(packet);
  if (info->type == kPacketUnknown) return false;
  PacketInfo parsed{.type = info->type};
  const bool well_formed = parsed.type == kPacketSignal ? ParseSignal(packet, parsed) : ParseMedia(packet, parsed);
  if (well_formed) *info = parsed;
  return well_formed;
}

void ParseExtraPacketInfo(ByteSpan extension, PacketExtInfo* info) {
  ByteReader reader(extension);
  // An entry is a 16-bit type, a 16-bit length and the value, so a one-byte value takes five
  // bytes.
  while (reader.remaining() > 0) {
    const uint16_t type = reader.U16();
    const ByteSpan value = reader.Take(reader.U16());
    // A cut-off entry ends the walk, and what earlier entries gave is kept.
    if (!reader.ok()) return;
    // The value has already been taken, so an unknown type is passed over. When a type repeats,
    // the later usable value wins.
    switch (type) {
      case kExtNtpTime:
        if (value.size() >= sizeof(uint16_t)) info->ntp_time_low16 = ByteReader(value).U16();
        break;
      case kExtSvcInfo:
        if (!value.empty()) info->svc_info = value.front();
        break;
      case kExtAudioData:
        info->ext_data_1000.emplace(value);
        break;
      case kExtSecondAudioData:
        info->ext_data_1008.emplace(value);
        break;
      case kExtAudioExtraData:
        info->ext_data_10004.emplace(value);
        break;
    }
  }
}

CopyOnWriteBuffer BuildSignalFrame(ByteSpan head, ByteSpan body) {
  platform::ByteWriter frame;
  // With both lengths ahead of both parts, a receiver knows the size of the frame after nine
  // bytes.
  frame.U8(kSignalStart).U32(head.size()).U32(body.size()).Put(head).Put(body).U8(kSignalEnd);
  return CopyOnWriteBuffer(ByteSpan(frame.bytes()));
}

}  // namespace wavo
