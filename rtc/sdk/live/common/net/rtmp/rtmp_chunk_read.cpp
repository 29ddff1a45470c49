/*
 * Rebuilds RTMP messages from chunks, one chunk per call, and manages the bodies they are read
 * into. VykC_RTMP_ReadPacket decodes the basic header, the message header and an extended
 * timestamp, and takes what a shortened header omits from the record that channels_in keeps for
 * the chunk stream. An unfinished body is parked in that record and handed back when the stream
 * continues, so messages on different streams may interleave. A true result therefore means that
 * one chunk was read; the message is whole once RTMPPacket_IsReady holds, and only then does a
 * delta become an absolute timestamp.
 */
#include <cstring>
#include <utility>

#include "rtc/sdk/live/common/net/rtmp/rtmp_internal.h"

namespace {

// A 24-bit timestamp field with this value says that the real timestamp follows in four more
// bytes.
constexpr uint32_t kExtendedTimestamp = 0xFFFFFF;
// The message header's size by chunk header format, without the basic header.
constexpr int kMessageHeaderSize[] = {11, 7, 3, 0};

uint32_t ReadBigEndian24(const char* bytes) { return VykC_AMF_DecodeInt24(bytes); }

// The message stream id is the one little-endian field of the header: 01 00 00 00 is 1. The cast
// to uint8_t keeps bytes from 0x80 up from being sign-extended into the higher ones.
uint32_t ReadLittleEndian32(const char* bytes) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[i]);
  return value;
}

// Reads from what was put back into the read cache first, then from the connection.
bool ReadExactly(RTMP* rtmp, char* out, int n) {
  const int cached = getFromeCache(rtmp, out, n);
  return cached == n || ReadN(rtmp, out + cached, n - cached) == n - cached;
}

// Copies what describes a message, but not its body.
void CopyHeader(const RTMPPacket& from, RTMPPacket* to) {
  // raw_chunk is left out as well, so a caller's request for the raw chunk survives when the
  // record's header is copied over its packet.
  to->header_type = from.header_type;
  to->packet_type = from.packet_type;
  to->has_abs_timestamp = from.has_abs_timestamp;
  to->channel = from.channel;
  to->timestamp = from.timestamp;
  to->message_stream_id = from.message_stream_id;
  to->body_size = from.body_size;
  to->bytes_read = from.bytes_read;
}

}  // namespace

// The limit matters because a header's 24-bit size field can ask for almost 16 MiB. The body
// starts zeroed and the header fields stay as they were, so the caller sets body_size itself.
bool VykC_RTMPPacket_Alloc(RTMPPacket* packet, uint32_t size) {
  if (size > RTMP_MAX_PACKET_SIZE) {
    MISTRA_LOG(kWarning, "packet size error! size: {} > 1024*1024", size);
    return false;
  }
  packet->block.reset(new (std::nothrow) char[size + RTMP_MAX_HEADER_SIZE]());
  if (!packet->block) return false;
  packet->body = packet->block.get() + RTMP_MAX_HEADER_SIZE;
  packet->bytes_read = 0;
  return true;
}

void VykC_RTMPPacket_Free(RTMPPacket* packet) {
  packet->block.reset();
  packet->body = nullptr;
}

// Clears the header fields only; the body, its block and raw_chunk stay.
void VykC_RTMPPacket_Reset(RTMPPacket* packet) {
  packet->header_type = 0;
  packet->packet_type = 0;
  packet->has_abs_timestamp = 0;
  packet->channel = 0;
  packet->timestamp = 0;
  packet->message_stream_id = 0;
  packet->body_size = 0;
  packet->bytes_read = 0;
}

void VykC_RTMPPacket_Dump(RTMPPacket*) {}

bool VykC_RTMP_ReadPacket(RTMP* rtmp, RTMPPacket* packet) {
  char header[RTMP_MAX_HEADER_SIZE] = {};
  char* cursor = header;
  if (!ReadExactly(rtmp, cursor, 1)) {
    MISTRA_LOG(kError, "failed to read RTMP packet header");
    return false;
  }
  const uint8_t first = static_cast<uint8_t>(*cursor++);
  packet->header_type = first >> 6;
  packet->channel = first & 0x3F;
  if (packet->channel == 0) {
    if (!ReadExactly(rtmp, cursor, 1)) {
      MISTRA_LOG(kError, "failed to read RTMP packet header 2nd byte");
      return false;
    }
    packet->channel = 64 + static_cast<uint8_t>(*cursor++);
  } else if (packet->channel == 1) {
    if (!ReadExactly(rtmp, cursor, 2)) {
      MISTRA_LOG(kError, "failed to read RTMP packet header 3nd byte");
      return false;
    }
    // The low byte comes first: 0x10 0x02 gives 64 + 16 + 512 = 592. The largest result, 65599, is
    // still a valid index into the per-channel arrays.
    packet->channel = 64 + static_cast<uint8_t>(cursor[0]) + 256 * static_cast<uint8_t>(cursor[1]);
    cursor += 2;
    MISTRA_LOG(kInfo, "m_nChannel: {}", packet->channel);
  }
  const int channel = packet->channel;
  const int format = packet->header_type;

  // A message goes on from what the channel holds of it: its header and the body read so far.
  RTMPPacket* const record = rtmp->channels_in[channel].get();
  if (format != RTMP_PACKET_SIZE_LARGE && record) {
    CopyHeader(*record, packet);
    // The copy brought the format of the stream's earlier chunk, so this chunk's own is put back.
    packet->header_type = static_cast<uint8_t>(format);
    packet->block = std::move(record->block);
    packet->body = std::exchange(record->body, nullptr);
  } else if (format != RTMP_PACKET_SIZE_LARGE) {
    VykC_RTMPPacket_Free(packet);
    packet->bytes_read = 0;
  }
  if (format == RTMP_PACKET_SIZE_LARGE) packet->has_abs_timestamp = 1;

  const int message_header_size = kMessageHeaderSize[format];
  if (message_header_size > 0 && !ReadExactly(rtmp, cursor, message_header_size)) {
    MISTRA_LOG(kError, "failed to read RTMP packet header. type: {:x}", first);
    return false;
  }
  if (format <= RTMP_PACKET_SIZE_SMALL) {
    packet->timestamp = ReadBigEndian24(cursor);
    // Keeps the field as it stood on the wire, before an extended timestamp replaces it, so that
    // later format 3 chunks of the message know that the four bytes may be repeated.
    rtmp->channel_raw_timestamp[channel] = packet->timestamp;
  }
  if (format <= RTMP_PACKET_SIZE_MEDIUM) {
    packet->body_size = ReadBigEndian24(cursor + 3);
    packet->packet_type = static_cast<uint8_t>(cursor[6]);
    packet->bytes_read = 0;
    // A new message on the channel drops what was left of the previous one.
    if (record) {
      VykC_RTMPPacket_Free(record);
      record->bytes_read = 0;
    }
    VykC_RTMPPacket_Free(packet);
    if (format == RTMP_PACKET_SIZE_LARGE)
      packet->message_stream_id = static_cast<int32_t>(ReadLittleEndian32(cursor + 7));
  }
  cursor += message_header_size;
  if (format <= RTMP_PACKET_SIZE_SMALL && packet->timestamp == kExtendedTimestamp) {
    if (!ReadExactly(rtmp, cursor, 4)) {
      MISTRA_LOG(kError, "failed to read extended timestamp");
      return false;
    }
    packet->timestamp = VykC_AMF_DecodeInt32(cursor);
    cursor += 4;
  }
  int header_size = static_cast<int>(cursor - header);

  // No body at this point means that a message starts here, which a format 3 chunk can do too: its
  // size and type then come from the previous message on the stream.
  if (packet->body_size > 0 && !packet->body) {
    if (!VykC_RTMPPacket_Alloc(packet, packet->body_size)) {
      MISTRA_LOG(kError, "failed to allocate packet");
      return false;
    }
    packet->header_type = first >> 6;
  }
  if (packet->bytes_read > packet->body_size) packet->bytes_read = 0;

  // With a chunk size of 128, a body of 300 bytes arrives as 128, 128 and 44.
  const int chunk = static_cast<int>(
      std::min<uint32_t>(packet->body_size - packet->bytes_read, static_cast<uint32_t>(rtmp->in_chunk_size)));

  if (format == RTMP_PACKET_SIZE_MINIMUM && rtmp->channel_raw_timestamp[channel] == kExtendedTimestamp) {
    // A continuation of a message with an extended timestamp may repeat it; if these bytes differ, they are payload.
    char repeated[4];
    if (!ReadExactly(rtmp, repeated, 4)) {
      MISTRA_LOG(kError, "failed to read extended timestamp for nSize {}, nChunk {}", header_size, chunk);
      return false;
    }
    // The packet's timestamp is still the value from the wire here, because the record is saved
    // before a delta is added up. Bytes that differ go back to the cache, where the payload read
    // below finds them first.
    if (VykC_AMF_DecodeInt32(repeated) != packet->timestamp) {
      insert2Cache(rtmp, repeated, 4);
    } else {
      std::memcpy(cursor, repeated, 4);
      cursor += 4;
      header_size += 4;
    }
  }
  if (packet->raw_chunk) {
    packet->raw_chunk->header_size = header_size;
    std::memcpy(packet->raw_chunk->header, header, static_cast<size_t>(header_size));
    // Points into the body, so it is valid only while that block lives, whether the packet or the
    // channel owns it.
    packet->raw_chunk->chunk = packet->body ? packet->body + packet->bytes_read : nullptr;
    packet->raw_chunk->chunk_size = chunk;
  }

  if (chunk > 0 && !ReadExactly(rtmp, packet->body + packet->bytes_read, chunk)) {
    MISTRA_LOG(kError, "failed to read RTMP packet body. len: {}", packet->body_size);
    return false;
  }
  packet->bytes_read += static_cast<uint32_t>(chunk);

  if (!rtmp->channels_in[channel]) rtmp->channels_in[channel] = std::make_unique<RTMPPacket>();
  RTMPPacket* const kept = rtmp->channels_in[channel].get();
  // Must come before the sum below: the record has to hold the delta, not the absolute time.
  CopyHeader(*packet, kept);

  if (RTMPPacket_IsReady(packet)) {
    // An absolute 1000 followed by a delta of 40 gives 1040, and a format 3 message after that
    // gives 1080. The sum is taken only on the last chunk, so a message in many chunks adds its
    // delta once.
    if (!packet->has_abs_timestamp) packet->timestamp += rtmp->channel_timestamp[channel];
    rtmp->channel_timestamp[channel] = packet->timestamp;
    // The channel keeps the delta, which a format 3 header that starts a message repeats.
    kept->bytes_read = 0;
    kept->has_abs_timestamp = 0;
    VykC_RTMPPacket_Free(kept);
    rtmp->channel_raw_timestamp[channel] = 0;
  } else {
    // The partial body stays with the channel until the message completes or is replaced.
    kept->block = std::move(packet->block);
    kept->body = std::exchange(packet->body, nullptr);
  }
  return true;
}
