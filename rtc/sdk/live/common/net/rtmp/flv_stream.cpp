// The connection seen as an FLV byte stream: messages in, file bytes out, and the reverse.
#include <cerrno>
#include <cstring>

#include "rtc/sdk/live/common/net/rtmp/rtmp_internal.h"

namespace {

// One byte of type, three of size, four of time and three of stream id.
constexpr int kTagHeaderSize = 11;
constexpr int kBackPointerSize = 4;
// The 9-byte FLV header plus the zero back-pointer that follows it.
constexpr int kFileHeaderSize = 13;
constexpr int kHeaderBlockSize = 131072;
constexpr uint32_t kMaxIgnored = 50;
// These are the bits of the flags byte in the FLV header, so the collected value can be stored
// there as it is.
constexpr uint8_t kVideoSeen = 0x01;
constexpr uint8_t kAudioSeen = 0x04;
// An AMF0 string: marker, 16-bit length 13, then the text. The size leaves out the literal's
// closing zero, giving 16 bytes.
constexpr char kSetDataFrame[] = "\x02\x00\x0D@setDataFrame";
constexpr int kSetDataFrameSize = sizeof kSetDataFrame - 1;

// Read_1_Packet returns the last two as they are: 0 means nothing was produced and the caller
// reads on, while a negative value ends the reading.
enum ResumeResult { kGoOn = 1, kIgnore = 0, kResumeError = -2 };

// The low 24 bits come first and the high 8 bits behind them, so 0x01020304 is stored as 02 03 04
// 01. The cast keeps a high byte of 0x80 or more from being sign-extended.
uint32_t TagTime(const char* tag) {
  return VykC_AMF_DecodeInt24(tag + 4) | uint32_t{static_cast<uint8_t>(tag[7])} << 24;
}

void PutTagTime(char* tag, uint32_t time) {
  VykC_AMF_EncodeInt24(tag + 4, tag + 7, time & 0xFFFFFF);
  tag[7] = static_cast<char>(time >> 24);
}

bool IsLive(const RTMP* rtmp) { return (rtmp->link.flags & RTMP_LF_LIVE) != 0; }

uint8_t SeenFlag(uint8_t type) {
  return type == RTMP_PACKET_TYPE_AUDIO ? kAudioSeen : type == RTMP_PACKET_TYPE_VIDEO ? kVideoSeen : 0;
}

// The aggregate's tags, moved to the message's time and each closed by a correct back-pointer. Its size, or -2.
int RewriteAggregate(RTMP* rtmp, char* out, uint32_t size, uint32_t message_time) {
  FlvReadState& state = rtmp->read_state;
  uint32_t position = 0;
  int32_t delta = 0;
  bool first = true;
  uint32_t last_time = 0;
  while (position + kTagHeaderSize <= size) {
    char* const tag = out + position;
    const uint32_t length = VykC_AMF_DecodeInt24(tag + 1);
    // Added in 64 bits so that the sum cannot wrap and slip past the check.
    if (uint64_t{position} + kTagHeaderSize + length > size) {
      MISTRA_LOG(kError, "Wrong data size ({}), stream corrupted, aborting!", length);
      return -2;
    }
    if (first) {
      // The first tag sets the shift for the whole message, which keeps the spacing of the tags.
      // With a first tag at 500 and a message time of 2000, a tag at 540 moves to 2040.
      delta = static_cast<int32_t>(message_time - TagTime(tag));
      first = false;
    }
    if (delta != 0) PutTagTime(tag, TagTime(tag) + static_cast<uint32_t>(delta));
    last_time = TagTime(tag);
    state.data_type |= SeenFlag(static_cast<uint8_t>(tag[0]));
    position += kTagHeaderSize + length;
    // The last tag may end without a full back-pointer. Writing one here can reach up to 4 bytes
    // past the original size, so `out` needs that much spare room, and the returned size grows to
    // match.
    if (position + kBackPointerSize > size) {
      MISTRA_LOG(kWarning, "No tagSize found, appending!");
      VykC_AMF_EncodeInt32(out + position, out + position + 4, length + kTagHeaderSize);
      position += kBackPointerSize;
      size = position;
      break;
    }
    if (VykC_AMF_DecodeInt32(out + position) != length + kTagHeaderSize) {
      VykC_AMF_EncodeInt32(out + position, out + position + 4, length + kTagHeaderSize);
    }
    position += kBackPointerSize;
  }
  // Without a complete tag header there is no time to record, and the old timestamp stays.
  if (!first) state.timestamp = last_time;
  return static_cast<int>(size);
}

// Hands out what waits in the read state into `buffer`; returns the bytes handed out.
int TakePending(FlvReadState& state, char* buffer, int size) {
  const int count = std::min(size, state.buf_len);
  if (count <= 0) return 0;
  std::memcpy(buffer, state.buf_pos, static_cast<size_t>(count));
  state.buf_pos += count;
  state.buf_len -= count;
  // Once drained the block is freed and the position cleared; later calls stop at the count check
  // above.
  if (state.buf_len == 0) {
    state.buf.reset();
    state.buf_pos = nullptr;
  }
  return count;
}

}  // namespace

// Decides whether a packet may pass while resuming. True lets it through, with `body` and `length`
// possibly moved past a keyframe found inside an aggregate. False means the caller must return
// `result` instead of producing output.
bool RTMPReadResume(RTMP* rtmp, RTMPPacket* packet, char** body, uint32_t* length, int* result) {
  FlvReadState& state = rtmp->read_state;
  *result = kGoOn;
  const uint8_t type = packet->packet_type;
  if (packet->timestamp == 0) {
    if (state.meta_header_size > 0 && type == RTMP_PACKET_TYPE_INFO) {
      AMFObject data;
      const bool decoded = VykC_AMF_Decode(&data, *body, static_cast<int>(*length), false) >= 0;
      AVal name;
      VykC_AMFProp_GetString(VykC_AMF_GetProp(&data, nullptr, 0), &name);
      // Metadata that differs by a single byte from the saved copy means another stream is being
      // sent, so resuming fails.
      if (decoded && name.view() == "onMetaData" &&
          (*length != state.meta_header_size || std::memcmp(*body, state.meta_header, *length) != 0)) {
        *result = kResumeError;
        return false;
      }
    }
    // The matching frame opens the gate for what follows but is not itself handed out.
    if (state.initial_frame_size > 0 && type == state.initial_frame_type && *length == state.initial_frame_size &&
        std::memcmp(*body, state.initial_frame, *length) == 0) {
      MISTRA_LOG(kInfo, "Checked keyframe successfully!");
      state.flags |= FlvReadState::kKeyFrameFound;
      *result = kIgnore;
      return false;
    }
    if (type == RTMP_PACKET_TYPE_FLASH_VIDEO && state.initial_frame_size > 0) {
      uint32_t position = 0;
      bool later = false;
      // Walks the tags until the saved keyframe turns up, a tag of its type lies beyond the resume
      // time, or no full tag header is left.
      while (position + kTagHeaderSize <= *length && !later) {
        const char* tag = *body + position;
        const uint32_t data_size = VykC_AMF_DecodeInt24(tag + 1);
        const uint32_t time = TagTime(tag);
        if (static_cast<uint8_t>(tag[0]) == state.initial_frame_type && time == state.resume_timestamp) {
          MISTRA_LOG(kInfo, "Found keyframe with resume-keyframe timestamp!");
          if (data_size != state.initial_frame_size || position + kTagHeaderSize + data_size > *length ||
              std::memcmp(tag + kTagHeaderSize, state.initial_frame, data_size) != 0) {
            MISTRA_LOG(kError, "FLV Stream: Keyframe doesn't match!");
            *result = kResumeError;
            return false;
          }
          state.flags |= FlvReadState::kKeyFrameInAggregate;
          // Output resumes at the tag after the keyframe: found at position 0 with 100 data bytes,
          // 11 + 100 + 4 = 115 bytes are skipped.
          const uint32_t behind = position + kTagHeaderSize + data_size + kBackPointerSize;
          if (behind > *length) {
            MISTRA_LOG(kWarning, "Non skipable packet since it doesn't end with chunk, stream corrupt!");
            *result = kResumeError;
            return false;
          }
          *body += behind;
          *length -= behind;
          break;
        }
        if (static_cast<uint8_t>(tag[0]) == state.initial_frame_type && time > state.resume_timestamp) later = true;
        position += kTagHeaderSize + data_size + kBackPointerSize;
      }
      if (!later && !(state.flags & FlvReadState::kKeyFrameInAggregate) && position + kTagHeaderSize > *length) {
        MISTRA_LOG(kError,
                   "First packet does not contain keyframe, all timestamps are smaller than the keyframe "
                   "timestamp; probably the resume seek failed?");
      }
      if (!(state.flags & FlvReadState::kKeyFrameInAggregate)) {
        MISTRA_LOG(kError, "Couldn't find the seeked keyframe in this chunk!");
        *result = kIgnore;
        return false;
      }
    }
  }
  // Past time zero, a keyframe found in either form counts for both, so the stream may switch
  // between plain messages and aggregates without failing the two checks below.
  if (packet->timestamp > 0 && (state.flags & (FlvReadState::kKeyFrameFound | FlvReadState::kKeyFrameInAggregate))) {
    state.flags |= FlvReadState::kKeyFrameFound | FlvReadState::kKeyFrameInAggregate;
  }
  if (type != RTMP_PACKET_TYPE_FLASH_VIDEO && !(state.flags & FlvReadState::kKeyFrameFound)) {
    // The first 50 unwanted packets are skipped, and the 51st gives up. Plain packets and
    // aggregates are counted separately.
    MISTRA_LOG(kWarning, "Stream does not start with requested frame, ignoring data... ");
    *result = ++state.ignored_frames > kMaxIgnored ? kResumeError : kIgnore;
    return false;
  }
  if (type == RTMP_PACKET_TYPE_FLASH_VIDEO && !(state.flags & FlvReadState::kKeyFrameInAggregate)) {
    MISTRA_LOG(kWarning, "Stream does not start with requested FLV frame, ignoring data... ");
    *result = ++state.ignored_flv_frames > kMaxIgnored ? kResumeError : kIgnore;
    return false;
  }
  // After the keyframe, plain packets still stamped 0 are dropped until the first nonzero time.
  // The flag then turns this test off, so a later zero stamp passes.
  if (!(state.flags & FlvReadState::kNoMoreZeroStamps) && type != RTMP_PACKET_TYPE_FLASH_VIDEO) {
    if (packet->timestamp == 0) {
      *result = kIgnore;
      return false;
    }
    state.flags |= FlvReadState::kNoMoreZeroStamps;
  }
  return true;
}

// Turns one message into FLV bytes. The result is the full count produced, which may exceed
// `size`; the excess then waits in the read state. Zero means the packet was consumed without
// output, and a negative result is meant for `state.status`.
int Read_1_Packet(RTMP* rtmp, char* buffer, uint32_t size) {
  FlvReadState& state = rtmp->read_state;
  RTMPPacket packet;
  const int got = VykC_RTMP_GetNextMediaPacket(rtmp, &packet);
  if (got == 0) return -1;
  if (got == 2) {
    MISTRA_LOG(kInfo, "Got Play.Complete or Play.Stop from server. Assuming stream is complete");
    return FlvReadState::kComplete;
  }
  const uint8_t type = packet.packet_type;
  state.data_type |= SeenFlag(type);
  char* body = packet.body;
  uint32_t length = packet.body_size;
  if ((type == RTMP_PACKET_TYPE_VIDEO && length <= 5) || (type == RTMP_PACKET_TYPE_AUDIO && length <= 1)) {
    if (type == RTMP_PACKET_TYPE_VIDEO) {
      MISTRA_LOG(kError, "ignoring too small video packet: size: {}", length);
    } else {
      MISTRA_LOG(kError, "ignoring too small audio packet: size: {}", length);
    }
    return 0;
  }
  if (state.flags & FlvReadState::kSeeking) return 0;
  if (state.flags & FlvReadState::kResuming) {
    int result = 0;
    if (!RTMPReadResume(rtmp, &packet, &body, &length, &result)) return result;
  }
  const bool tagged = type == RTMP_PACKET_TYPE_AUDIO || type == RTMP_PACKET_TYPE_VIDEO || type == RTMP_PACKET_TYPE_INFO;
  const bool aggregate = type == RTMP_PACKET_TYPE_FLASH_VIDEO;
  // Audio, video and info messages gain a tag header and a back-pointer, so 100 bytes of audio
  // become 115. An aggregate already consists of tags and is counted as it came.
  const uint32_t output_size = length + (tagged ? kTagHeaderSize : 0) + (aggregate ? 0 : kBackPointerSize);
  // Room for a back-pointer that an aggregate's last tag may lack.
  std::unique_ptr<char[]> own;
  char* out = buffer;
  // The spare 4 bytes are demanded for each kind of packet, so output that would just fit may
  // still be built in its own block, leaving nothing pending after the copy.
  if (output_size + kBackPointerSize > size) {
    own.reset(new (std::nothrow) char[output_size + kBackPointerSize]);
    if (!own) {
      MISTRA_LOG(kError, "Couldn't allocate memory!");
      return -2;
    }
    out = own.get();
  }
  const uint32_t time = state.resume_timestamp + packet.timestamp;
  int produced = static_cast<int>(output_size);
  if (tagged) {
    out[0] = static_cast<char>(type);
    VykC_AMF_EncodeInt24(out + 1, out + 4, length);
    PutTagTime(out, time);
    std::memset(out + 8, 0, 3);
    if (length > 0) std::memcpy(out + kTagHeaderSize, body, length);
    VykC_AMF_EncodeInt32(out + kTagHeaderSize + length, out + output_size, length + kTagHeaderSize);
    // In a live stream the recorded position is the packet's own time, while the tag above carries
    // the time shifted by the resume offset.
    state.timestamp = IsLive(rtmp) ? packet.timestamp : time;
  } else if (aggregate) {
    // Copied first, because RewriteAggregate changes the tags in place.
    if (length > 0) std::memcpy(out, body, length);
    produced = RewriteAggregate(rtmp, out, length, time);
    if (produced < 0) return produced;
    if (IsLive(rtmp)) state.timestamp = packet.timestamp;
  } else {
    if (length > 0) std::memcpy(out, body, length);
    VykC_AMF_EncodeInt32(out + length, out + output_size, length);
  }
  if (own) {
    const uint32_t fits = std::min<uint32_t>(static_cast<uint32_t>(produced), size);
    std::memcpy(buffer, out, fits);
    // Replaces whatever block the state held, so earlier pending bytes must be taken before this
    // function is called. Both loops in VykC_RTMP_Read keep to that order.
    state.buf = std::move(own);
    state.buf_pos = state.buf.get() + fits;
    state.buf_len = produced - static_cast<int>(fits);
  }
  return produced;
}

// Fills `buffer` from pending bytes and then from at most one packet that produces output, so a
// short count is normal. Returns 0 once the stream has ended, and -1 with errno set after an
// error.
int VykC_RTMP_Read(RTMP* rtmp, char* buffer, int size) {
  FlvReadState& state = rtmp->read_state;
  for (;;) {
    if (state.status == FlvReadState::kEndOfFile || state.status == FlvReadState::kComplete) return 0;
    if (state.status == FlvReadState::kError) {
      errno = EINVAL;
      return -1;
    }
    if (state.flags & FlvReadState::kHeaderMade) break;
    // A resumed read gets no file header and skips the gathering; its output starts directly with
    // tags.
    if (state.flags & FlvReadState::kResuming) {
      state.flags |= FlvReadState::kHeaderMade;
      break;
    }
    // The file header, then what arrives before the first timestamp, so that the header can name both kinds.
    std::vector<char> block(kHeaderBlockSize);
    std::memcpy(block.data(), "FLV\x01\x00\x00\x00\x00\x09\x00\x00\x00\x00", kFileHeaderSize);
    size_t used = kFileHeaderSize;
    int failure = 0;
    // A nonzero timestamp, both kinds seen, or a packet too large for the block ends the
    // gathering.
    while (state.timestamp == 0) {
      const int produced = Read_1_Packet(rtmp, block.data() + used, static_cast<uint32_t>(block.size() - used));
      if (produced < 0) {
        failure = produced;
        break;
      }
      // The packet's result counts bytes that did not fit as well, so it is cut to the room that
      // was left.
      const size_t fitted = std::min(static_cast<size_t>(produced), block.size() - used);
      used += fitted;
      if (state.buf_len > 0) {
        // What did not fit goes on the end of the block, and ends the gathering.
        block.resize(used + static_cast<size_t>(state.buf_len));
        used += static_cast<size_t>(TakePending(state, block.data() + used, state.buf_len));
        break;
      }
      if (state.data_type == (kAudioSeen | kVideoSeen)) break;
    }
    if (failure < 0) {
      state.status = static_cast<int8_t>(failure);
      // Goes round again so that the status checks at the top turn the failure into the return
      // value.
      continue;
    }
    // Byte 4 of the FLV header holds the flags, which are known only now: 0x05 when both audio and
    // video were seen.
    block[4] = static_cast<char>(state.data_type);
    // The block is handed out through the pending bytes, so a small caller buffer receives it over
    // several calls.
    state.buf.reset(new char[used]);
    std::memcpy(state.buf.get(), block.data(), used);
    state.buf_pos = state.buf.get();
    state.buf_len = static_cast<int32_t>(used);
    state.flags |= FlvReadState::kHeaderMade;
    break;
  }
  // Bytes gathered before a seek belong to the old position and are discarded.
  if (state.flags & FlvReadState::kSeeking) {
    state.buf.reset();
    state.buf_pos = nullptr;
    state.buf_len = 0;
  }
  int delivered = TakePending(state, buffer, size);
  while (delivered < size) {
    const int produced = Read_1_Packet(rtmp, buffer + delivered, static_cast<uint32_t>(size - delivered));
    if (produced < 0) {
      // Bytes already delivered are still returned; the stored status takes effect on the next
      // call.
      state.status = static_cast<int8_t>(produced);
      break;
    }
    if (produced == 0) continue;
    delivered += std::min(produced, size - delivered);
    break;
  }
  return delivered;
}

// Cuts FLV bytes into messages and sends each one when its body is complete. The unfinished packet
// lives in `rtmp->write_packet`, so a tag's body may be spread over several calls. A tag header
// may not: its bytes are left out of the returned count and must be offered again together with
// more data.
int VykC_RTMP_Write(RTMP* rtmp, const char* bytes, int size) {
  RTMPPacket& packet = rtmp->write_packet;
  packet.channel = RTMP_FLV_WRITE_CHANNEL;
  packet.message_stream_id = rtmp->stream_id;
  if (size <= 0) return 0;
  const char* cursor = bytes;
  int left = size;
  while (left > 0) {
    if (!packet.body) {                                                     // At the start of a tag.
      if (left < kTagHeaderSize) return cursor == bytes ? 0 : size - left;  // A tag header split across writes.
      // A file header is recognised only at the very start of the passed bytes, and skipped
      // because it has no counterpart in the message stream.
      if (cursor == bytes && std::memcmp(cursor, "FLV", 3) == 0) {
        cursor += kFileHeaderSize;
        left -= kFileHeaderSize;
        if (left < kTagHeaderSize) return size - std::max(left, 0);
      }
      const uint8_t type = static_cast<uint8_t>(cursor[0]);
      const uint32_t length = VykC_AMF_DecodeInt24(cursor + 1);
      const uint32_t time = TagTime(cursor);
      cursor += kTagHeaderSize;
      left -= kTagHeaderSize;
      const bool media = type == RTMP_PACKET_TYPE_AUDIO || type == RTMP_PACKET_TYPE_VIDEO;
      // Info messages and media at time 0 get the large header, which carries the message stream
      // id; the medium one leaves it out.
      packet.header_type =
          (media && time == 0) || type == RTMP_PACKET_TYPE_INFO ? RTMP_PACKET_SIZE_LARGE : RTMP_PACKET_SIZE_MEDIUM;
      packet.packet_type = type;
      packet.timestamp = time;
      // Info bodies are sent with the @setDataFrame string in front, so 300 bytes of metadata need
      // 316.
      packet.body_size = length + (type == RTMP_PACKET_TYPE_INFO ? kSetDataFrameSize : 0);
      if (!VykC_RTMPPacket_Alloc(&packet, packet.body_size)) {
        MISTRA_LOG(kError, "failed to allocate packet");
        return 0;
      }
      packet.bytes_read = 0;
      if (type == RTMP_PACKET_TYPE_INFO) {
        std::memcpy(packet.body, kSetDataFrame, kSetDataFrameSize);
        // Counting the prefix as already read makes the copy below continue right behind it.
        packet.bytes_read = kSetDataFrameSize;
      }
    }
    const int copied = std::min(left, static_cast<int>(packet.body_size - packet.bytes_read));
    if (copied > 0) std::memcpy(packet.body + packet.bytes_read, cursor, static_cast<size_t>(copied));
    packet.bytes_read += static_cast<uint32_t>(copied);
    cursor += copied;
    left -= copied;
    // The input ran out within the body. All of it has been stored, so the whole size is reported
    // and the next call continues this packet.
    if (packet.bytes_read < packet.body_size) break;
    const bool sent = VykC_RTMP_SendPacket(rtmp, &packet, false);
    // The body must be null afterwards, because the loop takes a null body as the start of a new
    // tag.
    VykC_RTMPPacket_Free(&packet);
    packet.bytes_read = 0;
    if (!sent) return -1;
    if (left < kBackPointerSize) return size - (kBackPointerSize - left);
    // Back-pointers exist only in the file form, so they are stepped over rather than sent.
    cursor += kBackPointerSize;
    left -= kBackPointerSize;
  }
  return size;
}
