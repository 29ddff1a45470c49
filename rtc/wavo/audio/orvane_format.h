#pragma once

#include <array>
#include <cstdint>
#include <span>

// The ORVANE header in front of every audio packet of a room. Versions 0 to 3 are read; version 3 is what is sent:
//
//   type << 4 | version | flags | [option length] [frame size] [codec] [sequence:2] [timestamp:4] [auxiliary:4]
//   [options] payloads
//
// Numbers are big-endian. The functions keep no state and copy nothing.
namespace vykmistra {

enum PacketType : uint8_t { kTypeAudio = 0, kTypeCommand = 1, kTypeFec = 2, kTypeMerged = 5 };
enum Command : uint32_t { kCommandEndOfStream = 1, kCommandAudio = 2 };
enum RateCode : uint8_t { kRate8000 = 0, kRate16000 = 2, kRate24000 = 4, kRate32000 = 6, kRate48000 = 7 };
enum CodecCode : uint8_t { kCodecAac = 11, kCodecOpus = 14 };
enum FrameSizeCode : uint8_t { kFrame20Ms = 1, kFrame40Ms = 2 };

enum FlagsV3 : uint8_t {
  kV3Options = 0x80,
  kV3ShortLengths = 0x40,
  kV3FrameSize = 0x20,
  kV3Codec = 0x10,
  kV3LongLengths = 0x08,  // Wins over short ones.
  kV3Sequence = 0x04,
  kV3Timestamp = 0x02,
  kV3AuxWord = 0x01,
};

enum FlagsV2 : uint8_t {
  kV2AuxWord = 0x80,
  kV2Lengths = 0x40,
  kV2LongLengths = 0x20,
  kV2Timestamp = 0x10,
  kV2LongTimestamp = 0x08,
  kV2Codec = 0x04,
  kV2FrameSize = 0x02,
};

// An option's type also tells its form: with the top bit a length follows, else bits 13-12 give the value's size.
enum OptionType : uint16_t { kOptionLevel = 0x1001, kOptionEntries = 0x8002, kOptionEntryValues = 0x8003 };
inline constexpr uint16_t kOptionHasLength = 0x8000;
constexpr int OptionSizeBits(uint16_t type) { return type >> 12 & 3; }

enum FormatResult {
  kFormatOk = 0,
  kEndOfList = 1,
  kDoesNotFit = -1,   // Writing.
  kInvalidType = -1,  // Reading.
  kMalformed = -2,
  kUnsupported = -3,
  kBadCommandBlock = -4,
  kOptionDoesNotFit = -5,
  kBadOption = -6,
};

inline constexpr uint32_t kFormatMagic = 0x12345678;
inline constexpr int kCommandSize = 4;
inline constexpr int kMaxEntries = 6;
inline constexpr int kEntrySize = 8;

// The fields of a header.
struct fmt_enc_info_s {
  uint8_t flags = 0;
  uint8_t packet_type = 0;
  uint32_t aux_word = 0;
  uint32_t timestamp = 0;  // In samples.
  int8_t channels = 0;
  uint8_t sample_rate_code = 0;
  uint8_t codec_code = 0;
  uint8_t frame_size_code = 0;
  uint16_t sequence = 0;
  bool has_level = false;
  uint16_t level = 0;
  uint8_t entry_count = 0;
  std::array<uint8_t, kMaxEntries * kEntrySize> entries{};
  std::array<uint16_t, kMaxEntries> entry_values{};
};

// The width of the length before each payload, and of the zero that ends the list. Without, the rest is one payload.
constexpr int LengthWidth(int version, uint8_t flags) {
  if (version == 3) return flags & kV3LongLengths ? 2 : flags & kV3ShortLengths ? 1 : 0;
  if (version == 2 && flags & kV2Lengths) return flags & kV2LongLengths ? 2 : 1;
  return 0;
}

// Writing: begin, any number of payloads, end. The end returns the first error met.

struct fmt_enc_s {
  std::span<uint8_t> buffer;
  size_t written = 0;
  int length_width = 0;
  int error = kFormatOk;
};

int fmt_enc_begin_v3(const fmt_enc_info_s& info, std::span<uint8_t> buffer, fmt_enc_s* writer);
int fmt_enc_payload_v3(fmt_enc_s* writer, std::span<const uint8_t> payload);
int fmt_enc_end_v3(fmt_enc_s* writer, int* total);
int fmt_enc_size_v3(const fmt_enc_info_s& info, int payload_count, int payload_bytes);
int fmt_enc_eos_v3(const fmt_enc_info_s& info, std::span<uint8_t> buffer, int* length);
int fmt_enc_eos_size_v3(const fmt_enc_info_s& info);

int fmt_enc_begin_v2(const fmt_enc_info_s& info, std::span<uint8_t> buffer, fmt_enc_s* writer);
inline int fmt_enc_payload_v2(fmt_enc_s* writer, std::span<const uint8_t> payload) {
  return fmt_enc_payload_v3(writer, payload);
}
inline int fmt_enc_end_v2(fmt_enc_s* writer, int* total) { return fmt_enc_end_v3(writer, total); }
int fmt_enc_size_v2(const fmt_enc_info_s& info, int payload_count, int payload_bytes);
int fmt_enc_eos_v2(const fmt_enc_info_s& info, std::span<uint8_t> buffer, int* length);
int fmt_enc_eos_size_v2(const fmt_enc_info_s& info);

int fmt_enc_tlv8(fmt_enc_s* writer, uint16_t type, uint8_t value);
int fmt_enc_tlv16(fmt_enc_s* writer, uint16_t type, uint16_t value);
int fmt_enc_tlv32(fmt_enc_s* writer, uint16_t type, uint32_t value);
int fmt_enc_tlv64(fmt_enc_s* writer, uint16_t type, uint64_t value);
int fmt_enc_tlv_len8(fmt_enc_s* writer, uint16_t type, std::span<const uint8_t> value);
int fmt_enc_tlv_len16(fmt_enc_s* writer, uint16_t type, std::span<const uint8_t> value);
int fmt_enc_tlv_required_size(uint16_t type, int length);

// Reading. The view points into the caller's bytes.

struct frame_s : fmt_enc_info_s {
  uint32_t magic = 0;
  int error = kFormatOk;
  uint8_t version = 0;
  uint8_t type_nibble = 0;  // These two are of version 2, and mean nothing here.
  uint8_t version_nibble = 0;
  uint32_t command = 0;
  uint32_t command_length = 0;  // Versions 0 and 1.
  std::span<const uint8_t> data;
  std::span<const uint8_t> rest;  // Not read yet.
};

int fmt_decode(std::span<const uint8_t> packet, frame_s* frame);
// kFormatOk with the next payload, kEndOfList, or an error.
int fmt_payload(frame_s* frame, std::span<const uint8_t>* payload);
// Consumes the zero that ends a version 3 list.
int fmt_dec_end(frame_s* frame);
int fmt_payload_cnt(const frame_s* frame);

inline bool fmt_is_eos(const frame_s& f) { return f.packet_type == kTypeCommand && f.command == kCommandEndOfStream; }
inline bool fmt_is_fec(const frame_s& f) { return f.packet_type == kTypeFec; }
inline bool fmt_is_merge(const frame_s& f) { return f.packet_type == kTypeMerged; }
inline bool fmt_is_audio(const frame_s& f) {
  return f.packet_type == kTypeAudio || fmt_is_merge(f) ||
         (f.packet_type == kTypeCommand && f.command == kCommandAudio);
}
inline void fmt_set_packettype(uint8_t type, uint8_t* packet) {
  if (packet) *packet = type << 4;
}

// Units. Durations are in 100 ns.

inline constexpr int MOD_TO_SRATE[] = {8000, 0, 16000, 0, 24000, 0, 32000, 48000};
inline int fmt_samplerate(int code) { return MOD_TO_SRATE[code & 7]; }
int fmt_dur_100n(int frame_size_code);
int64_t fmt_ts_100n(const frame_s& frame, int64_t samples);

struct SampleCount {
  int64_t quotient;
  int64_t remainder;
};
SampleCount fmt_ts_from_100n(unsigned sample_rate_code, int64_t duration);

}  // namespace vykmistra
