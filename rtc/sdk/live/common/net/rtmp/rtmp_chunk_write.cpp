/*
 * Cuts outgoing messages into chunks and writes them to the connection. SendChunks has
 * SanityPakcet choose the shortest header that the stream's last message allows and build it in
 * the room in front of the body, then sends the payload with a small continuation header before
 * each further chunk. After a successful write it records the message in channels_out, on which
 * the next header on that stream depends, and if asked queues a command in method_calls to await
 * its result. Ready-made chunks take a separate path that gathers small items in nagle_buffer and
 * leaves the header state alone.
 */
#include <cstring>

#include "platform/task/clock.h"
#include "rtc/sdk/live/common/net/rtmp/rtmp_internal.h"

namespace {

constexpr uint32_t kExtendedTimestamp = 0xFFFFFF;
constexpr int kMessageHeaderSize[] = {11, 7, 3, 0};
// With 128-byte chunks on a low channel, one write of this size carries about 31 chunks instead of
// one.
constexpr int kStagingSize = 4096;
// Stays below the size of nagle_buffer, so whatever is gathered up to this limit fits.
constexpr int kBatchLimit = 1350;
constexpr int64_t kBatchAgeMs = 200;

char* WriteBigEndian24(char* out, uint32_t value) {
  out[0] = static_cast<char>(value >> 16);
  out[1] = static_cast<char>(value >> 8);
  out[2] = static_cast<char>(value);
  return out + 3;
}

char* WriteLittleEndian32(char* out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>(value >> (8 * i));
  return out + 4;
}

// One byte holds ids up to 63, two bytes 64 to 319, and three bytes the rest, the longer forms
// storing the id less 64. Channel 320 in format 3 becomes C1 00 01, which the reader turns back
// into 64 + 0 + 256.
int BasicHeaderSize(int channel) { return channel < 64 ? 1 : channel < 320 ? 2 : 3; }

char* WriteBasicHeader(char* out, int format, int channel) {
  const int extra = channel - 64;
  switch (BasicHeaderSize(channel)) {
    case 1:
      *out++ = static_cast<char>(format << 6 | channel);
      break;
    case 2:
      *out++ = static_cast<char>(format << 6);
      *out++ = static_cast<char>(extra);
      break;
    default:
      *out++ = static_cast<char>(format << 6 | 1);
      *out++ = static_cast<char>(extra & 0xFF);
      *out++ = static_cast<char>(extra >> 8);
  }
  return out;
}

// Writes `header` and `payload` in one piece: the header goes just in front of the payload, over bytes that are put
// back afterwards, so that nothing is copied.
bool WriteInPlace(RTMP* rtmp, const char* header, int header_size, char* payload, int payload_size) {
  // The payload needs header_size writable bytes in front of it. For a first chunk that is the
  // body's header room; for a later one it is the end of the previous payload, which has already
  // been sent and is restored below.
  char saved[RTMP_MAX_HEADER_SIZE];
  char* const start = payload - header_size;
  std::memcpy(saved, start, static_cast<size_t>(header_size));
  // The first header of a message already lies at this very place, so source and destination may
  // be the same, which memcpy does not allow.
  std::memmove(start, header, static_cast<size_t>(header_size));
  const bool written = WriteN(rtmp, start, header_size + payload_size);
  std::memcpy(start, saved, static_cast<size_t>(header_size));
  return written;
}

// Remembers a command whose result is to be matched by its transaction id.
void QueueCommand(RTMP* rtmp, const RTMPPacket& packet) {
  // The body must start with a string marker, a two-byte length and the name, followed by a marker
  // and an eight-byte number. For "connect" the number's marker is at 3 + 7 = 10, so at least 19
  // bytes are needed. A body that does not fit this is not queued, and the send still succeeds.
  if (packet.body_size < 3 || static_cast<uint8_t>(packet.body[0]) != AMF_STRING) return;
  AVal name;
  VykC_AMF_DecodeString(packet.body + 1, &name);
  const uint32_t number_at = 3 + static_cast<uint32_t>(name.length);
  if (packet.body_size < number_at + 9) return;
  const int txn = static_cast<int>(VykC_AMF_DecodeNumber(packet.body + number_at + 1));
  if (rtmp->method_calls.size() % 16 == 0) rtmp->method_calls.reserve(rtmp->method_calls.size() + 16);
  // The name is copied into a string of its own, so the entry does not depend on the packet's
  // body, which may be gone when the result arrives.
  rtmp->method_calls.push_back({std::string(name.view()), txn});
}

void RememberSent(RTMP* rtmp, const RTMPPacket& packet) {
  auto& sent = rtmp->channels_out[static_cast<size_t>(packet.channel)];
  if (!sent) sent = std::make_unique<RTMPPacket>();
  sent->header_type = packet.header_type;
  sent->packet_type = packet.packet_type;
  sent->channel = packet.channel;
  sent->timestamp = packet.timestamp;
  sent->message_stream_id = packet.message_stream_id;
  sent->body_size = packet.body_size;
}

// The header of each chunk after the first.
int ContinuationHeader(int channel, char* out) {
  return static_cast<int>(WriteBasicHeader(out, RTMP_PACKET_SIZE_MINIMUM, channel) - out);
}

bool SendChunks(RTMP* rtmp, RTMPPacket* packet, bool queue, bool batch) {
  PreparedHeader prepared;
  if (!SanityPakcet(rtmp, packet, &prepared)) return false;
  const bool tunnelled = (rtmp->link.protocol & RTMP_FEATURE_HTTP) != 0;
  char continuation[3];
  const int continuation_size = ContinuationHeader(packet->channel, continuation);

  std::unique_ptr<char[]> assembled;
  char staging[kStagingSize];
  char* area = staging;
  int area_size = kStagingSize;
  if (batch && tunnelled && prepared.body_size > static_cast<uint32_t>(prepared.chunk_size)) {
    // A tunnelled message goes out as one request.
    const uint32_t chunks = (prepared.body_size + prepared.chunk_size - 1) / prepared.chunk_size;
    // Exactly the size of the whole message, so nothing is flushed before the end. A 300-byte body
    // with a 12-byte header, 128-byte chunks and one-byte continuation headers takes 12 + 300 + 2
    // = 314.
    area_size = static_cast<int>(prepared.header_size + prepared.body_size + (chunks - 1) * continuation_size);
    assembled.reset(new (std::nothrow) char[static_cast<size_t>(area_size)]);
    if (!assembled) {
      MISTRA_LOG(kError, "s: memory malloc failed");
      return false;
    }
    area = assembled.get();
  }

  int staged = 0;
  const auto flush = [&] {
    if (staged == 0) return true;
    const bool written = WriteN(rtmp, area, staged);
    staged = 0;
    if (!written) MISTRA_LOG(kError, "WriteN failed");
    return written;
  };

  const char* header = prepared.header;
  int header_size = prepared.header_size;
  uint32_t offset = 0;
  // The body of the loop runs at least once, so a message without a payload still sends its
  // header.
  do {
    const int payload = static_cast<int>(std::min<uint32_t>(prepared.body_size - offset, prepared.chunk_size));
    char* const payload_at = prepared.body ? prepared.body + offset : nullptr;
    const int total = header_size + payload;
    if (!batch) {
      const bool written = payload > 0 ? WriteInPlace(rtmp, header, header_size, payload_at, payload)
                                       : WriteN(rtmp, header, header_size);
      if (!written) {
        MISTRA_LOG(kError, "WriteN failed");
        return false;
      }
    } else {
      // What is staged goes out first, also ahead of a chunk too large for the area, so the chunks
      // keep their order.
      if (staged + total > area_size && !flush()) return false;
      if (total > area_size) {
        // Beyond the staging area: written as it lies.
        if (!WriteInPlace(rtmp, header, header_size, payload_at, payload)) {
          MISTRA_LOG(kError, "WriteN failed");
          return false;
        }
      } else {
        std::memcpy(area + staged, header, static_cast<size_t>(header_size));
        if (payload > 0) std::memcpy(area + staged + header_size, payload_at, static_cast<size_t>(payload));
        staged += total;
      }
    }
    offset += static_cast<uint32_t>(payload);
    header = continuation;
    header_size = continuation_size;
  } while (offset < prepared.body_size);
  if (batch && !flush()) return false;

  // Both records are made only after the whole message was written, so a failed send leaves no
  // command waiting and no header for the next message to build on.
  if (packet->packet_type == RTMP_PACKET_TYPE_INVOKE && queue) QueueCommand(rtmp, *packet);
  RememberSent(rtmp, *packet);
  return true;
}

}  // namespace

OutgoingMessage::OutgoingMessage(int channel, uint8_t header_type, uint8_t packet_type, int32_t stream_id,
                                 uint32_t time) {
  packet.channel = channel;
  packet.header_type = header_type;
  packet.packet_type = packet_type;
  packet.message_stream_id = stream_id;
  packet.timestamp = time;
  // The body lies in the object's own storage, behind room for a header, so the packet can be used
  // only as long as this object lives.
  packet.body = storage + RTMP_MAX_HEADER_SIZE;
}

bool OutgoingMessage::Finish(char* cursor) {
  if (!cursor) return false;
  packet.body_size = static_cast<uint32_t>(cursor - packet.body);
  return true;
}

// Rewrites packet->header_type with the format chosen, and writes the header into the bytes before
// packet->body, so a non-null body needs RTMP_MAX_HEADER_SIZE bytes of room there. Without a body
// the header goes to the end of local_header.
bool SanityPakcet(RTMP* rtmp, RTMPPacket* packet, PreparedHeader* prepared) {
  if (packet->channel < 0 || packet->channel >= RTMP_CHANNELS) return false;
  int format = packet->header_type;
  uint32_t previous_time = 0;
  const RTMPPacket* previous = rtmp->channels_out[static_cast<size_t>(packet->channel)].get();
  if (previous && format != RTMP_PACKET_SIZE_LARGE) {
    // Example on one stream: after messages at 1000 and 1020 with a recorded delta of 20, a medium
    // one at 1040 of the same size and type first becomes small, and then, its delta being 20
    // again, minimum.
    if (format == RTMP_PACKET_SIZE_MEDIUM && previous->body_size == packet->body_size &&
        previous->packet_type == packet->packet_type) {
      format = RTMP_PACKET_SIZE_SMALL;
    }
    previous_time = previous->timestamp;
    // A receiver adds the previous delta again for a format 3 header, so only an equal delta may drop the field.
    if (format == RTMP_PACKET_SIZE_SMALL &&
        packet->timestamp - previous_time == rtmp->channel_out_delta[static_cast<size_t>(packet->channel)]) {
      format = RTMP_PACKET_SIZE_MINIMUM;
    }
  }
  if (format > RTMP_PACKET_SIZE_MINIMUM) {
    MISTRA_LOG(kError, "sanity failed!! trying to send header of type: 0x{:02x}", format);
    return false;
  }
  packet->header_type = static_cast<uint8_t>(format);
  // Unsigned, so a timestamp lower than the previous one wraps to a large delta, which takes the
  // extended field; a receiver adding modulo 2^32 arrives at the right time.
  const uint32_t time = packet->timestamp - previous_time;
  if (format != RTMP_PACKET_SIZE_MINIMUM) rtmp->channel_out_delta[static_cast<size_t>(packet->channel)] = time;
  const bool extended = format <= RTMP_PACKET_SIZE_SMALL && time >= kExtendedTimestamp;
  const int basic_size = BasicHeaderSize(packet->channel);
  // At most 3 + 11 + 4 = 18 bytes, which is RTMP_MAX_HEADER_SIZE.
  const int size = basic_size + kMessageHeaderSize[format] + (extended ? 4 : 0);

  char* const header = packet->body ? packet->body - size : prepared->local_header + RTMP_MAX_HEADER_SIZE - size;
  char* cursor = WriteBasicHeader(header, format, packet->channel);
  if (format <= RTMP_PACKET_SIZE_SMALL) cursor = WriteBigEndian24(cursor, std::min(time, kExtendedTimestamp));
  if (format <= RTMP_PACKET_SIZE_MEDIUM) {
    cursor = WriteBigEndian24(cursor, packet->body_size);
    *cursor++ = static_cast<char>(packet->packet_type);
  }
  if (format == RTMP_PACKET_SIZE_LARGE)
    cursor = WriteLittleEndian32(cursor, static_cast<uint32_t>(packet->message_stream_id));
  if (extended) VykC_AMF_EncodeInt32(cursor, cursor + 4, time);

  prepared->header = header;
  prepared->header_size = size;
  prepared->body = packet->body;
  prepared->body_size = packet->body_size;
  prepared->chunk_size = rtmp->out_chunk_size > 0 ? rtmp->out_chunk_size : RTMP_DEFAULT_CHUNKSIZE;
  prepared->extra_basic_bytes = basic_size - 1;
  prepared->basic_byte = header[0];
  return true;
}

bool VykC_RTMP_SendPacket(RTMP* rtmp, RTMPPacket* packet, bool queue) { return SendChunks(rtmp, packet, queue, true); }

bool VykC_RTMP_SendPacket_NoNagle(RTMP* rtmp, RTMPPacket* packet, bool queue) {
  return SendChunks(rtmp, packet, queue, false);
}

bool VykC_RTMP_SendChunk(RTMP* rtmp, RtmpRawChunk* chunk) {
  // The upper bound is also the size of the buffer in which WriteInPlace saves the bytes it
  // covers. Chunks sent this way are not recorded in channels_out.
  if (chunk->header_size <= 0 || chunk->header_size > RTMP_MAX_HEADER_SIZE) return false;
  if (chunk->chunk_size > 0 && chunk->chunk) {
    return WriteInPlace(rtmp, chunk->header, chunk->header_size, chunk->chunk, chunk->chunk_size);
  }
  return WriteN(rtmp, chunk->header, chunk->header_size);
}

bool VykC_RTMP_Send_ChunkItem(RTMP* rtmp, const char* bytes, int size, int64_t* spent_ms) {
  if (spent_ms) *spent_ms = 0;
  if (!rtmp) return false;
  const int64_t start = platform::task::WallNowMs();
  // With 900 bytes waiting, an item of 500 would make 1400, so the 900 are written and the 500
  // wait in their place. The age counts from the last flush, not from the oldest item. True may
  // thus mean only that the item was stored.
  if (rtmp->nagle_pending + size > kBatchLimit || start - rtmp->nagle_last_flush_ms > kBatchAgeMs) {
    if (rtmp->nagle_pending > 0 && !WriteN(rtmp, rtmp->nagle_buffer, rtmp->nagle_pending)) {
      MISTRA_LOG(kError, "WriteN failed");
      return false;
    }
    rtmp->nagle_last_flush_ms = start;
    rtmp->nagle_pending = 0;
  }
  // An item this large always exceeds the batch limit, so the branch above has already emptied the
  // buffer. Items of 1351 or 1352 bytes also find it empty and just fit.
  if (size > static_cast<int>(sizeof rtmp->nagle_buffer)) {
    // Larger than the batch: written at once, behind what waited.
    if (!WriteN(rtmp, bytes, size)) {
      MISTRA_LOG(kError, "WriteN failed");
      return false;
    }
  } else if (size > 0) {
    std::memcpy(rtmp->nagle_buffer + rtmp->nagle_pending, bytes, static_cast<size_t>(size));
    rtmp->nagle_pending += size;
  }
  if (spent_ms) *spent_ms = platform::task::WallNowMs() - start;
  return true;
}

// Goes past nagle_buffer, so items still waiting there would be overtaken; call
// VykC_RTMP_Flush_Nagle first where order matters.
bool VykC_RTMP_Send_ChunkItem_NoNagle(RTMP* rtmp, const char* bytes, int size, int64_t* spent_ms) {
  if (!rtmp || !bytes || size <= 0) return false;
  const int64_t start = platform::task::WallNowMs();
  const bool written = WriteN(rtmp, bytes, size);
  if (spent_ms) *spent_ms = platform::task::WallNowMs() - start;
  return written;
}

bool VykC_RTMP_Flush_Nagle(RTMP* rtmp, bool) {
  if (!rtmp) return true;
  const bool written = rtmp->nagle_pending == 0 || WriteN(rtmp, rtmp->nagle_buffer, rtmp->nagle_pending);
  rtmp->nagle_last_flush_ms = platform::task::WallNowMs();
  // Cleared even when the write fails, so the same bytes are not sent again.
  rtmp->nagle_pending = 0;
  return written;
}

bool VykC_RTMP_SetChunkSize(RTMP* rtmp, int size) {
  if (!rtmp || size < 1) return false;
  OutgoingMessage message(RTMP_CONTROL_CHANNEL, RTMP_PACKET_SIZE_LARGE, RTMP_PACKET_TYPE_CHUNK_SIZE);
  message.Finish(VykC_AMF_EncodeInt32(message.packet.body, message.end(), static_cast<uint32_t>(size)));
  // The size stays set even when the call returns false because there is no connection or the send
  // fails.
  rtmp->out_chunk_size = size;
  if (!VykC_RTMP_IsConnected(rtmp) || !VykC_RTMP_SendPacket_NoNagle(rtmp, &message.packet, false)) {
    MISTRA_LOG(kError, "RTMP_SetChunkSize : Set chunkSize {} failed", size);
    return false;
  }
  return true;
}

bool RTMP_SendBytesRead(RTMP* rtmp) {
  // When the previous message on the channel was also a report, SanityPakcet shortens this header,
  // since size and type are the same.
  OutgoingMessage message(RTMP_CONTROL_CHANNEL, RTMP_PACKET_SIZE_MEDIUM, RTMP_PACKET_TYPE_BYTES_READ_REPORT);
  message.Finish(VykC_AMF_EncodeInt32(message.packet.body, message.end(), rtmp->bytes_in));
  rtmp->bytes_in_sent = rtmp->bytes_in;
  return VykC_RTMP_SendPacket(rtmp, &message.packet, false);
}

// Later entries move down by one, so indexes found before the call are stale after it. An index
// out of range is ignored, and the flag has no effect because each entry owns its name.
void AV_erase(std::vector<RTMP_METHOD>* queue, int index, bool) {
  if (index < 0 || static_cast<size_t>(index) >= queue->size()) return;
  queue->erase(queue->begin() + index);
}

void VykC_RTMP_DropRequest(RTMP* rtmp, int index, bool free_name) { AV_erase(&rtmp->method_calls, index, free_name); }
