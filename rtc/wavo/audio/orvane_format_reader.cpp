/*
 * Parses ORVANE packets of versions 0 to 3 into a frame_s whose spans point into the caller's
 * bytes, which must outlive it. fmt_decode reads the header through one reader per version and
 * leaves the unread payload area in rest. fmt_payload then takes one payload per call from rest,
 * and fmt_dec_end steps over the closing zero. The error stored by fmt_decode makes later
 * fmt_payload calls fail the same way. The last functions convert between sample counts and 100 ns
 * units.
 */
#include <bit>

#include "platform/base/byte_io.h"
#include "rtc/wavo/audio/orvane_format.h"

namespace vykmistra {
namespace {

using platform::ByteReader;

constexpr int kNewestVersion = 3;

// The frame size of a header that names none.
uint8_t fmt_def_dur(uint8_t codec_code) {
  constexpr uint8_t kCodecWithLongFrames = 9;
  return codec_code == kCodecWithLongFrames ? kFrame40Ms : kFrame20Ms;
}

// For example, 0xFE gives two channels, rate code 7 (48000 Hz) and codec 14 (Opus).
void ReadCodecByte(ByteReader& reader, frame_s& frame) {
  const uint8_t byte = reader.U8();
  frame.channels = (byte >> 7) + 1;
  frame.sample_rate_code = byte >> 4 & 7;
  frame.codec_code = byte & 0xF;
}

// The command opens the first payload, which stays unread.
int PeekCommand(frame_s& frame) {
  // Reading from a copy leaves the caller's rest at the command block, so fmt_payload still
  // returns it first.
  frame_s ahead = frame;
  std::span<const uint8_t> block;
  if (fmt_payload(&ahead, &block) != kFormatOk || block.size() < kCommandSize) return kBadCommandBlock;
  frame.command = ByteReader(block).U32();
  return kFormatOk;
}

int ReadEarlyVersion(ByteReader& reader, frame_s& frame) {
  constexpr uint8_t kImpliedFlags = 0x9E;
  frame.flags = kImpliedFlags;
  frame.frame_size_code = kFrame20Ms;
  // Version 0 has a two-byte auxiliary word, version 1 a four-byte one.
  frame.aux_word = frame.version == 0 ? reader.U16() : reader.U32();
  frame.timestamp = reader.U32();
  if (!reader.ok() || frame.packet_type > kTypeCommand) return kMalformed;
  frame.rest = reader.rest();
  if (frame.packet_type == kTypeAudio) return kFormatOk;

  const uint32_t length = reader.U32();
  ByteReader block(reader.Take(length));
  frame.command = block.U32();
  // Checked before the subtraction below, which would wrap for a length under four. The length
  // counts the command itself, so a length of 10 leaves 6.
  if (!block.ok()) return kBadCommandBlock;
  frame.command_length = length - kCommandSize;
  frame.rest = block.rest();
  return kFormatOk;
}

// Indexing data is within bounds because ReadHeader has required three bytes. This version carries
// no sequence number, so that field stays 0.
int ReadVersion2(ByteReader& reader, frame_s& frame) {
  frame.type_nibble = frame.data[0] & 0xF;
  frame.version_nibble = frame.data[1] >> 4;
  frame.flags = reader.U8();
  if (frame.flags & kV2AuxWord) frame.aux_word = reader.U32();
  if (frame.flags & kV2Timestamp) frame.timestamp = frame.flags & kV2LongTimestamp ? reader.U32() : reader.U16();
  if (frame.flags & kV2Codec) ReadCodecByte(reader, frame);
  frame.frame_size_code = frame.flags & kV2FrameSize ? reader.U8() : fmt_def_dur(frame.codec_code);
  if (!reader.ok() || frame.packet_type > kTypeCommand) return kMalformed;
  frame.rest = reader.rest();
  return frame.packet_type == kTypeCommand ? PeekCommand(frame) : kFormatOk;
}

// Each bit of a length byte stands for 4, 2 or 1 bytes of options; the top bit says that another follows.
size_t ReadOptionsSize(ByteReader& reader) {
  size_t size = 0;
  unsigned byte;
  do {
    byte = reader.U8();
    size += 4 * std::popcount(byte & 0x03) + 2 * std::popcount(byte & 0x0C) + std::popcount(byte & 0x70);
  } while (byte & 0x80);
  return size;
}

void TakeOption(uint16_t type, platform::ByteView value, frame_s& frame) {
  ByteReader reader(value);
  // The upper limit keeps the copies inside the fixed arrays: at most 48 bytes of entries or 12 of
  // values. An option that fails this, or has an unknown type, is skipped without an error.
  const auto holds_entries_of = [&](size_t size) {
    return !value.empty() && value.size() % size == 0 && value.size() <= kMaxEntries * size;
  };
  if (type == kOptionLevel) {
    frame.has_level = true;
    frame.level = reader.U16();
  } else if (type == kOptionEntries && holds_entries_of(kEntrySize)) {
    frame.entry_count = value.size() / kEntrySize;
    std::ranges::copy(value, frame.entries.begin());
  } else if (type == kOptionEntryValues && holds_entries_of(sizeof(uint16_t))) {
    for (size_t i = 0; reader.remaining() > 0; ++i) frame.entry_values[i] = reader.U16();
  }
}

int ReadOptions(ByteReader area, frame_s& frame) {
  constexpr int kMaxOptions = 256;
  // Options beyond the 256th are ignored rather than refused.
  for (int count = 0; count < kMaxOptions && area.remaining() > 0; ++count) {
    const uint16_t type = area.U16();
    size_t size = OptionSizeBits(type) + 1;
    // Type 0x1001 has size bits 1 and so a two-byte value; 0x8002 has the top bit and size bits 0,
    // so a one-byte length comes first.
    if (type & kOptionHasLength) size = OptionSizeBits(type) == 0 ? area.U8() : area.U16();
    const platform::ByteView value = area.Take(size);
    if (!area.ok()) return kBadOption;
    TakeOption(type, value, frame);
  }
  return kFormatOk;
}

// The options' size comes before the fixed fields but the options themselves after them, so the
// size is held until the fields are read.
int ReadVersion3(ByteReader& reader, frame_s& frame) {
  constexpr uint8_t kLargestFrameSizeCode = 5;
  constexpr uint8_t kReservedCodec = 15;
  const uint8_t flags = frame.flags = reader.U8();
  const size_t options_size = flags & kV3Options ? ReadOptionsSize(reader) : 0;
  if (flags & kV3FrameSize) frame.frame_size_code = reader.U8();
  if (flags & kV3Codec) ReadCodecByte(reader, frame);
  // Waits for the codec byte, since the default frame size depends on the codec.
  if (!(flags & kV3FrameSize)) frame.frame_size_code = fmt_def_dur(frame.codec_code);
  // Absent sequence and auxiliary fields read as all ones, an absent timestamp as 0.
  frame.sequence = flags & kV3Sequence ? reader.U16() : UINT16_MAX;
  frame.timestamp = flags & kV3Timestamp ? reader.U32() : 0;
  frame.aux_word = flags & kV3AuxWord ? reader.U32() : UINT32_MAX;
  const ByteReader options(reader.Take(options_size));
  if (!reader.ok()) return kMalformed;
  if (frame.frame_size_code == 0 || frame.frame_size_code > kLargestFrameSizeCode) return kUnsupported;
  // Rate codes 1, 3 and 5 have no sample rate and are refused. Without a codec byte the code is 0,
  // which means 8000 Hz.
  if (fmt_samplerate(frame.sample_rate_code) == 0 || frame.codec_code == kReservedCodec) return kMalformed;
  if (const int error = ReadOptions(options, frame)) return error;
  if (frame.packet_type > kTypeMerged) return kMalformed;
  frame.rest = reader.rest();
  return frame.packet_type == kTypeCommand ? PeekCommand(frame) : kFormatOk;
}

int ReadHeader(frame_s& frame) {
  constexpr size_t kShortestPacket = 3;
  if (frame.data.size() < kShortestPacket) return kMalformed;
  ByteReader reader(frame.data);
  frame.packet_type = reader.U8() >> 4;
  frame.version = reader.U8() & 0xF;
  frame.channels = 1;
  if (frame.version > kNewestVersion) return kUnsupported;
  if (frame.version == 3) return ReadVersion3(reader, frame);
  return frame.version == 2 ? ReadVersion2(reader, frame) : ReadEarlyVersion(reader, frame);
}

bool IsEarlyCommand(const frame_s& frame) { return frame.version < 2 && frame.packet_type == kTypeCommand; }

}  // namespace

// An empty packet is not an error: the frame keeps its defaults, and fmt_payload reports the end
// of the list at once.
int fmt_decode(std::span<const uint8_t> packet, frame_s* frame) {
  *frame = {};
  frame->magic = kFormatMagic;
  frame->data = packet;
  if (!packet.empty()) frame->error = ReadHeader(*frame);
  return frame->error;
}

int fmt_payload(frame_s* frame, std::span<const uint8_t>* payload) {
  *payload = {};
  if (frame->error != kFormatOk) return frame->error;
  if (frame->version > kNewestVersion) return kUnsupported;
  if (frame->packet_type > (frame->version == 3 ? kTypeMerged : kTypeCommand)) return kInvalidType;
  if (frame->rest.empty()) return kEndOfList;

  ByteReader reader(frame->rest);
  size_t length = reader.remaining();
  if (IsEarlyCommand(*frame)) {
    // Early commands carry a signed four-byte length, and a negative one counts as zero, ending
    // the list.
    length = std::max(reader.Read<int32_t>(), 0);
  } else if (const int width = LengthWidth(frame->version, frame->flags)) {
    length = width == 2 ? reader.U16() : reader.U8();
  }
  // The zero is not consumed, so further calls also report the end, and fmt_dec_end can skip it.
  if (reader.ok() && length == 0) return kEndOfList;
  *payload = reader.Take(length);
  frame->rest = reader.rest();
  if (reader.ok()) return kFormatOk;
  return IsEarlyCommand(*frame) ? kBadCommandBlock : kMalformed;
}

int fmt_dec_end(frame_s* frame) {
  ByteReader reader(frame->rest);
  if (frame->version == 3) reader.Skip(LengthWidth(3, frame->flags));
  frame->rest = reader.rest();
  return reader.ok() ? kFormatOk : kMalformed;
}

// Gives 1 for a frame that is null, undecoded or failed, and where no lengths divide the payloads.
// Otherwise it walks a copy, leaving the caller's position alone, and stops at the first error as
// well as at the end.
int fmt_payload_cnt(const frame_s* frame) {
  if (!frame || frame->magic != kFormatMagic || frame->error != kFormatOk || frame->version == 0) return 1;
  if (!IsEarlyCommand(*frame) && LengthWidth(frame->version, frame->flags) == 0) return 1;
  frame_s ahead = *frame;
  int count = 0;
  for (std::span<const uint8_t> payload; fmt_payload(&ahead, &payload) == kFormatOk;) ++count;
  return count;
}

// Codes 1 and 2 give 200000 and 400000; other codes give 0, even those that ReadVersion3 accepts.
int fmt_dur_100n(int frame_size_code) {
  constexpr int k20Ms = 200000;
  return frame_size_code == kFrame20Ms || frame_size_code == kFrame40Ms ? frame_size_code * k20Ms : 0;
}

int64_t fmt_ts_100n(const frame_s& frame, int64_t samples) {
  constexpr int64_t kUnitsPerMs = 10000;
  // The floor of 8000 Hz avoids dividing by zero for codes without a rate. At 48000 Hz, 960
  // samples give 960 * 10000 / 48 = 200000 units.
  const int rate = std::max(fmt_samplerate(frame.sample_rate_code), fmt_samplerate(kRate8000));
  return samples * kUnitsPerMs / (rate / 1000);
}

SampleCount fmt_ts_from_100n(unsigned sample_rate_code, int64_t duration) {
  struct Ratio {
    int samples;
    int units;
  };
  // Reduced fractions of samples per 100 ns unit, by rate code. At 48000 Hz, 200000 units give
  // 200000 * 3 / 625 = 960 samples; the remainder counts fractions of a sample in the ratio's
  // denominator. Codes without a rate return the duration unchanged.
  constexpr Ratio kRatios[] = {{1, 1250}, {1, 1}, {1, 625}, {1, 1}, {3, 1250}, {1, 1}, {2, 625}, {3, 625}};
  const Ratio ratio = kRatios[sample_rate_code < std::size(kRatios) ? sample_rate_code : 0];
  return {duration * ratio.samples / ratio.units, duration * ratio.samples % ratio.units};
}

}  // namespace vykmistra
