/*
 * Serializes ORVANE headers, options and payloads of versions 2 and 3 into a buffer supplied by
 * the caller. A begin function resets the writer and puts the header, payload calls append, and
 * the end function closes the list and reports the first error the writer recorded. Writes are
 * checked against the buffer's end, and a piece that does not fit is left out. The size functions
 * run the same begin functions on a scratch buffer, so header sizes follow from the writing code
 * itself.
 */
#include <algorithm>

#include "rtc/wavo/audio/orvane_format.h"

namespace vykmistra {
namespace {

using Beginner = int (*)(const fmt_enc_info_s&, std::span<uint8_t>, fmt_enc_s*);

constexpr int kOptionTypeSize = 2;
constexpr int kOptionBytesPerLengthByte = 15;
constexpr uint8_t kEndOfStreamCommand[kCommandSize] = {0, 0, 0, kCommandEndOfStream};

// The subtraction cannot wrap, because written never passes the buffer's size.
bool Fits(const fmt_enc_s& writer, size_t size) { return size <= writer.buffer.size() - writer.written; }

// Keeps the first error for the end call, but always returns kDoesNotFit to the immediate caller.
int Fail(fmt_enc_s* writer, int error) {
  if (writer->error == kFormatOk) writer->error = error;
  return kDoesNotFit;
}

// Puts the highest byte first: 0x1234 with width 2 becomes 0x12, 0x34. A number that does not fit
// is left out whole, and a width of 0 writes nothing.
void PutNumber(fmt_enc_s* writer, uint64_t value, int width) {
  if (!Fits(*writer, width)) {
    Fail(writer, kDoesNotFit);
    return;
  }
  while (width-- > 0) writer->buffer[writer->written++] = static_cast<uint8_t>(value >> 8 * width);
}

// A width of 0 puts no length, and so sets no limit.
bool CanPutSized(const fmt_enc_s& writer, size_t lead, int width, size_t length) {
  // With width 1, a length of 255 passes and 256 does not.
  return (width == 0 || length >> 8 * width == 0) && Fits(writer, lead + width + length);
}

// The copy has no bounds check of its own, so callers must have passed CanPutSized first.
void PutSized(fmt_enc_s* writer, int width, std::span<const uint8_t> bytes) {
  PutNumber(writer, bytes.size(), width);
  std::ranges::copy(bytes, writer->buffer.begin() + writer->written);
  writer->written += bytes.size();
}

// Checks type and value together, so an option is never cut in half. The failure is only returned,
// not recorded in the writer; PutOptions records it for header options.
int PutShortOption(fmt_enc_s* writer, uint16_t type, uint64_t value, int width) {
  if (!Fits(*writer, kOptionTypeSize + width)) return kDoesNotFit;
  PutNumber(writer, type, kOptionTypeSize);
  PutNumber(writer, value, width);
  return kFormatOk;
}

int PutLongOption(fmt_enc_s* writer, uint16_t type, std::span<const uint8_t> value, int width) {
  if (!CanPutSized(*writer, kOptionTypeSize, width, value.size())) return kDoesNotFit;
  PutNumber(writer, type, kOptionTypeSize);
  PutSized(writer, width, value);
  return kFormatOk;
}

int EntryCount(const fmt_enc_info_s& info) { return std::min<int>(info.entry_count, kMaxEntries); }

// Must add up exactly what PutOptions writes, since the size goes out before the options. A level
// and two entries take 4 + 19 = 23 bytes, and entry values another 7. The values are left out when
// the first is zero, whatever the others hold.
int OptionsSize(const fmt_enc_info_s& info) {
  if (!(info.flags & kV3Options)) return 0;
  int size = info.has_level ? fmt_enc_tlv_required_size(kOptionLevel, 0) : 0;
  if (const int count = EntryCount(info)) {
    size += fmt_enc_tlv_required_size(kOptionEntries, count * kEntrySize);
    if (info.entry_values[0] != 0) size += fmt_enc_tlv_required_size(kOptionEntryValues, count * 2);
  }
  return size;
}

void PutOptionsSize(fmt_enc_s* writer, int size) {
  constexpr uint8_t kFullAndMore = 0xFF;
  constexpr uint8_t kLastByte[kOptionBytesPerLengthByte] = {0x10, 0x04, 0x14, 0x01, 0x11, 0x05, 0x15, 0x03,
                                                            0x13, 0x07, 0x17, 0x0F, 0x1F, 0x3F, 0x7F};
  // Stops with 1 to 15 left, which keeps the table index valid for any positive size. A size of 23
  // writes 0xFF for 15 and then the table's byte for 8.
  for (; size > kOptionBytesPerLengthByte; size -= kOptionBytesPerLengthByte) PutNumber(writer, kFullAndMore, 1);
  PutNumber(writer, kLastByte[size - 1], 1);
}

// The order and conditions mirror OptionsSize; change both together.
void PutOptions(fmt_enc_s* writer, const fmt_enc_info_s& info) {
  const auto check = [writer](int result) {
    if (result != kFormatOk) Fail(writer, kOptionDoesNotFit);
  };
  if (info.has_level) check(fmt_enc_tlv16(writer, kOptionLevel, info.level));
  const size_t count = EntryCount(info);
  if (count == 0) return;
  check(fmt_enc_tlv_len8(writer, kOptionEntries, {info.entries.data(), count * kEntrySize}));
  if (info.entry_values[0] == 0) return;
  uint8_t values[2 * kMaxEntries];
  for (size_t i = 0; i < count; ++i) {
    values[2 * i] = info.entry_values[i] >> 8;
    values[2 * i + 1] = info.entry_values[i] & 0xFF;
  }
  check(fmt_enc_tlv_len8(writer, kOptionEntryValues, {values, 2 * count}));
}

uint8_t CodecByte(const fmt_enc_info_s& info) {
  // The inverse of ReadCodecByte: stereo, rate code 7 and codec 14 give 0xFE. More than two
  // channels are written as two.
  return (info.channels >= 2) << 7 | (info.sample_rate_code & 7) << 4 | (info.codec_code & 0xF);
}

void Begin(fmt_enc_s* writer, std::span<uint8_t> buffer, uint8_t type, int version, uint8_t flags) {
  *writer = {.buffer = buffer, .length_width = LengthWidth(version, flags)};
  PutNumber(writer, type << 4, 1);
  PutNumber(writer, version, 1);
  PutNumber(writer, flags, 1);
}

// The header's size is found by writing it.
int HeaderSize(Beginner begin, const fmt_enc_info_s& info) {
  // A version 3 header needs at most 90 bytes: 3 fixed, 5 for the options' size, 12 of fields and
  // 70 of options.
  std::array<uint8_t, 128> largest_header;
  fmt_enc_s writer;
  begin(info, largest_header, &writer);
  return static_cast<int>(writer.written);
}

// One length per payload plus the closing zero: three payloads with two-byte lengths add 8 bytes.
// Several payloads without lengths are reckoned at two bytes each, so the result can exceed what
// is written.
int ListOverhead(int length_width, int payload_count) {
  if (payload_count < 2) return 2 * length_width;
  return (length_width == 0 ? 2 : length_width) * (payload_count + 1);
}

// Takes info by value, so changing the packet type does not touch the caller's copy. Results in
// between can be dropped because the writer remembers the first error.
int WriteEndOfStream(Beginner begin, fmt_enc_info_s info, std::span<uint8_t> buffer, int* length) {
  info.packet_type = kTypeCommand;
  fmt_enc_s writer;
  begin(info, buffer, &writer);
  fmt_enc_payload_v3(&writer, kEndOfStreamCommand);
  return fmt_enc_end_v3(&writer, length) == kFormatOk ? kFormatOk : kDoesNotFit;
}

// Clears the codec and frame size flags. Both the end-of-stream writer and its size function use
// this, so their results agree.
fmt_enc_info_s WithoutFormatV2(fmt_enc_info_s info) {
  constexpr uint8_t kKeptFlags = 0xF8;
  info.flags &= kKeptFlags;
  return info;
}

}  // namespace

int fmt_enc_begin_v3(const fmt_enc_info_s& info, std::span<uint8_t> buffer, fmt_enc_s* writer) {
  const int options_size = OptionsSize(info);
  // The options flag is cleared when there is nothing to put; a reader would otherwise take the
  // next field for the options' size.
  Begin(writer, buffer, info.packet_type, 3, options_size > 0 ? info.flags : info.flags & ~kV3Options);
  if (options_size > 0) PutOptionsSize(writer, options_size);
  if (info.flags & kV3FrameSize) PutNumber(writer, info.frame_size_code, 1);
  if (info.flags & kV3Codec) PutNumber(writer, CodecByte(info), 1);
  if (info.flags & kV3Sequence) PutNumber(writer, info.sequence, 2);
  if (info.flags & kV3Timestamp) PutNumber(writer, info.timestamp, 4);
  if (info.flags & kV3AuxWord) PutNumber(writer, info.aux_word, 4);
  if (options_size > 0) PutOptions(writer, info);
  // Always succeeds here: a header that does not fit shows up only in the end call.
  return kFormatOk;
}

int fmt_enc_begin_v2(const fmt_enc_info_s& info, std::span<uint8_t> buffer, fmt_enc_s* writer) {
  Begin(writer, buffer, info.packet_type, 2, info.flags);
  if (info.flags & kV2AuxWord) PutNumber(writer, info.aux_word, 4);
  // The short form keeps the low 16 bits, so 70000 is written as 4464.
  if (info.flags & kV2Timestamp) PutNumber(writer, info.timestamp, info.flags & kV2LongTimestamp ? 4 : 2);
  if (info.flags & kV2Codec) PutNumber(writer, CodecByte(info), 1);
  if (info.flags & kV2FrameSize) PutNumber(writer, info.frame_size_code, 1);
  return kFormatOk;
}

int fmt_enc_payload_v3(fmt_enc_s* writer, std::span<const uint8_t> payload) {
  if (!CanPutSized(*writer, 0, writer->length_width, payload.size())) return Fail(writer, kDoesNotFit);
  PutSized(writer, writer->length_width, payload);
  return kFormatOk;
}

// Call it last and only once, as it appends the closing zero. The total is set even when an error
// is returned.
int fmt_enc_end_v3(fmt_enc_s* writer, int* total) {
  PutNumber(writer, 0, writer->length_width);
  *total = static_cast<int>(writer->written);
  return writer->error;
}

// The byte count is the sum over all payloads. With only the codec and short-length flags, one
// payload of 100 bytes needs 4 + 2 + 100 = 106.
int fmt_enc_size_v3(const fmt_enc_info_s& info, int payload_count, int payload_bytes) {
  return HeaderSize(fmt_enc_begin_v3, info) + ListOverhead(LengthWidth(3, info.flags), payload_count) + payload_bytes;
}

int fmt_enc_size_v2(const fmt_enc_info_s& info, int payload_count, int payload_bytes) {
  return HeaderSize(fmt_enc_begin_v2, info) + ListOverhead(LengthWidth(2, info.flags), payload_count) + payload_bytes;
}

int fmt_enc_eos_v3(const fmt_enc_info_s& info, std::span<uint8_t> buffer, int* length) {
  return WriteEndOfStream(fmt_enc_begin_v3, info, buffer, length);
}

int fmt_enc_eos_v2(const fmt_enc_info_s& info, std::span<uint8_t> buffer, int* length) {
  return WriteEndOfStream(fmt_enc_begin_v2, WithoutFormatV2(info), buffer, length);
}

int fmt_enc_eos_size_v3(const fmt_enc_info_s& info) { return fmt_enc_size_v3(info, 1, kCommandSize); }
int fmt_enc_eos_size_v2(const fmt_enc_info_s& info) { return fmt_enc_size_v2(WithoutFormatV2(info), 1, kCommandSize); }

int fmt_enc_tlv8(fmt_enc_s* writer, uint16_t type, uint8_t value) { return PutShortOption(writer, type, value, 1); }
int fmt_enc_tlv16(fmt_enc_s* writer, uint16_t type, uint16_t value) { return PutShortOption(writer, type, value, 2); }
int fmt_enc_tlv32(fmt_enc_s* writer, uint16_t type, uint32_t value) { return PutShortOption(writer, type, value, 4); }
int fmt_enc_tlv64(fmt_enc_s* writer, uint16_t type, uint64_t value) { return PutShortOption(writer, type, value, 8); }

// The type needs its top bit set and bits 13-12 clear, since ReadOptions expects a one-byte length
// only then. Values end at 255 bytes.
int fmt_enc_tlv_len8(fmt_enc_s* writer, uint16_t type, std::span<const uint8_t> value) {
  return PutLongOption(writer, type, value, 1);
}

// Here bits 13-12 must not both be clear, so that the reader takes a two-byte length.
int fmt_enc_tlv_len16(fmt_enc_s* writer, uint16_t type, std::span<const uint8_t> value) {
  return PutLongOption(writer, type, value, 2);
}

// The length matters only for types that carry one: 0x8002 with 16 bytes needs 2 + 1 + 16 = 19,
// while 0x1001 always needs 4.
int fmt_enc_tlv_required_size(uint16_t type, int length) {
  if (!(type & kOptionHasLength)) return kOptionTypeSize + OptionSizeBits(type) + 1;
  return kOptionTypeSize + (OptionSizeBits(type) == 0 ? 1 : 2) + length;
}

}  // namespace vykmistra
