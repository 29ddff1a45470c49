/*
 * Turns the bytes of a received answer into a CompactSdp. ParseFrom reads header, sections and
 * texts in wire order into a CompactSdpParts, and fills the result from these parts only after the
 * last required read has succeeded. The helpers return false when the bytes run out, and one false
 * ends the parse, because each position depends on the lengths before it. Codec words and the
 * flags of an AAC block are little-endian and have readers of their own here.
 */
#include <bit>
#include <optional>

#include "rtc/mistra_base/buffer/byte_buffer.h"
#include "rtc/webrtc/sdp/compact_sdp.h"
#include "rtc/webrtc/sdp/compact_sdp_text.h"

// Decoding of a received answer. Every field is read through the bounded reader: an answer that its own counts and
// lengths do not fit is refused as a format error rather than read past its end.
namespace skarn {
namespace {

using platform::rtp::Codec;

bool ReadLittleEndian16(mistra::ByteBufferReader& reader, uint16_t* value) {
  uint8_t bytes[2];
  if (!reader.ReadBytes(bytes, 2)) return false;
  *value = static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
  return true;
}

// Each byte is widened before its shift: promoted to int, a top byte of 0x80 or more would be
// shifted into the sign bit.
bool ReadLittleEndian32(mistra::ByteBufferReader& reader, uint32_t* value) {
  uint8_t bytes[4];
  if (!reader.ReadBytes(bytes, 4)) return false;
  *value = uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
  return true;
}

bool ReadText16(mistra::ByteBufferReader& reader, std::string* text) {
  uint16_t length = 0;
  return reader.ReadUInt16(&length) && reader.ReadString(text, length);
}

// Skips four bytes and reads 25 more (1 + 2 + 1 + 2 + 16 + 2 + 1), which makes up kSize and puts
// the two flag bytes at offsets 7 and 28.
bool ReadHeader(mistra::ByteBufferReader& reader, CompactSdpSessionHeader* header) {
  return reader.Consume(4) && reader.ReadUInt8(&header->version) && reader.ReadUInt16(&header->result_code) &&
         reader.ReadUInt8(&header->presentation_flags) && reader.ReadUInt16(&header->candidate_port) &&
         reader.ReadBytes(header->candidate_ip.data(), header->candidate_ip.size()) &&
         reader.ReadUInt16(&header->sequence) && reader.ReadUInt8(&header->layout_flags);
}

// Empty when the word names a codec or rate that the tables lack; the word and its block are consumed either way.
bool ReadCodec(mistra::ByteBufferReader& reader, bool audio, bool aac_blocks, std::optional<Codec>* out) {
  uint32_t word = 0;
  if (!ReadLittleEndian32(reader, &word)) return false;
  Codec codec;
  // Bits 0 to 3 hold the rate id, 4 to 7 the codec id, 9 to 15 the payload type and, for audio, 30
  // and 31 the channels. The word 0x8000DE03 thus reads as opus, 48000 Hz, payload type 111, two
  // channels.
  const auto name = kCodecIdMap.find((word >> 4) & 0x0F);
  codec.name = name == kCodecIdMap.end() ? kUnknownName : name->second;
  codec.payload_type = (word >> 9) & 0x7F;
  const auto rate = kFrequencyIdMap.find(word & 0x0F);
  codec.clock_rate = rate == kFrequencyIdMap.end() ? -1 : rate->second;
  if (audio) codec.channels = static_cast<int>(word >> 30);
  const std::pair<uint32_t, const char*> feedback[] = {{codec_word::kNack, "nack"},
                                                       {codec_word::kFlexfec, "flexfec-03"},
                                                       {codec_word::kTransportCc, "transport-cc"},
                                                       {codec_word::kRemb, "goog-remb"},
                                                       {codec_word::kRrtr, "rrtr"},
                                                       {codec_word::kBFrames, "bframe-enabled"}};
  for (const auto& [bit, id] : feedback) {
    if (word & bit) codec.feedback.push_back({id, ""});
  }
  // The block has to be consumed even for a codec that is dropped below, or the next codec word
  // would be read from the middle of it.
  if (audio && aac_blocks && IsAacCodec(codec.name)) {
    uint8_t object = 0, config_length = 0;
    uint16_t flags = 0;
    std::string config;
    if (!reader.ReadUInt8(&object) || !reader.ReadUInt8(&config_length) || !ReadLittleEndian16(reader, &flags) ||
        !reader.ReadString(&config, config_length)) {
      return false;
    }
    if (object != 0) codec.params["object"] = std::to_string(object);
    const char* names[] = {"PS-enabled", "SBR-enabled", "stereo", "cpresent"};
    // All four names are set, lowest bit first: flags of 5 give PS-enabled=1, SBR-enabled=0,
    // stereo=1 and cpresent=0.
    for (int bit = 0; bit < 4; ++bit) codec.params[names[bit]] = (flags >> bit & 1) ? "1" : "0";
    if (!config.empty()) codec.params["config"] = config;
  } else if (audio && !(word & codec_word::kFlexfec)) {
    codec.params["stereo"] = "1";
  }
  if (codec.name != kUnknownName && codec.clock_rate != -1) *out = std::move(codec);
  return true;
}

bool ReadSections(mistra::ByteBufferReader& reader, CompactSdpParts& parts) {
  // One section per set bit among bits 1 to 3, so at most three: 0x06 gives two. Which bits are
  // set does not matter, as each section names its own kind.
  const int sections =
      std::popcount(static_cast<unsigned>(parts.header.layout_flags & CompactSdpSessionHeader::kSectionBits));
  const bool aac_blocks = !parts.header.Has(CompactSdpSessionHeader::kNoAacBlocks);
  for (int i = 0; i < sections; ++i) {
    CompactSdpMediaHeader media;
    uint8_t kind_and_count = 0;
    if (!reader.ReadUInt32(&media.ssrc) || !reader.ReadUInt32(&media.fec_ssrc) || !reader.ReadUInt8(&kind_and_count)) {
      return false;
    }
    // Two bits of kind, six of count: 0x09 is video with two codecs.
    media.kind = kind_and_count & 0x03;
    media.codec_count = kind_and_count >> 2;
    parts.media.push_back(media);
    // Codec lists are kept per kind, so a later section of the same kind replaces the earlier
    // list, unless its count is zero.
    if (media.codec_count != 0 && (media.kind == kKindAudio || media.kind == kKindVideo)) {
      std::vector<Codec> codecs;
      for (int c = 0; c < media.codec_count; ++c) {
        std::optional<Codec> codec;
        if (!ReadCodec(reader, media.kind == kKindAudio, aac_blocks, &codec)) return false;
        if (codec) codecs.push_back(std::move(*codec));
      }
      (media.kind == kKindAudio ? parts.audio_codecs : parts.video_codecs) = std::move(codecs);
    }
    uint8_t count = 0;
    if (!reader.ReadUInt8(&count)) return false;
    std::vector<CompactSdpExtDesc> extensions(count);
    for (CompactSdpExtDesc& extension : extensions) {
      if (!reader.ReadUInt8(&extension.id) || !reader.ReadUInt8(&extension.uri_id)) return false;
    }
    parts.extensions[media.kind] = std::move(extensions);
  }
  return true;
}

bool HasCodec(const std::vector<Codec>& codecs, const char* name) {
  return std::ranges::any_of(codecs, [&](const Codec& codec) { return codec.name == name; });
}

// Passes 0 and 100 to 104 through; a code such as 105 becomes kUnknown.
int32_t KnownErrorCode(uint16_t code) {
  if (code == CompactSdp::kSuccess || (code >= CompactSdp::kFormatError && code <= CompactSdp::kNotExisted)) {
    return code;
  }
  return CompactSdp::kUnknown;
}

}  // namespace

std::unique_ptr<CompactSdp> CompactSdp::ParseFrom(const mistra::CopyOnWriteBuffer& packet) {
  auto answer = std::make_unique<CompactSdp>();
  answer->buffer = packet;
  // Stands for the early return below, which hands back only this code and the raw bytes.
  answer->error_code = kFormatError;

  mistra::ByteBufferReader reader(packet.data(), packet.size());
  CompactSdpParts parts;
  std::string path, wire_session_key;
  uint32_t path_length = 0;
  if (!ProbeCompactSdp(packet) || !ReadHeader(reader, &parts.header) || !ReadSections(reader, parts) ||
      !ReadText16(reader, &parts.ice_ufrag) || !ReadText16(reader, &parts.ice_pwd) ||
      !reader.ReadUInt32(&path_length) || !reader.ReadString(&path, path_length) ||
      !ReadText16(reader, &parts.fingerprint) || !ReadText16(reader, &wire_session_key) ||
      !reader.Consume(kReservedLength)) {
    return answer;
  }
  uint8_t tail = 0;
  // The byte after the reserved block is optional: without it the flag is -1 and the answer is
  // still accepted.
  answer->tail_flag = reader.ReadUInt8(&tail) ? (tail & 1) : -1;

  const CompactSdpSessionHeader& header = parts.header;
  // Has to run before the session key is put together, since it fills the candidate whose address
  // opens the key. Without a candidate the key starts with the colon.
  answer->sdp_text = CompactSdpToString(parts, &answer->candidate);
  answer->stream_url = kUrlHeader + path;
  answer->sequence = header.sequence;
  answer->low_bit_clear = !(header.layout_flags & CompactSdpSessionHeader::kLowBitSet);
  answer->aac_config_blocks = !header.Has(CompactSdpSessionHeader::kNoAacBlocks);
  answer->enable_aac = HasCodec(parts.audio_codecs, "MP4A-ADTS");
  answer->enable_fec = HasCodec(parts.audio_codecs, "flexfec-03") || HasCodec(parts.video_codecs, "flexfec-03");
  // True for bit 6 or bit 7: 0x40 and 0x80 both give mode 2, 0x3F gives 0.
  answer->mode = header.layout_flags >= CompactSdpSessionHeader::kModeSet ? 2 : 0;
  const std::string address = answer->candidate.address.empty() ? "" : answer->candidate.address.address.ToString();
  answer->session_key = address + ":" + parts.ice_ufrag + ":" + wire_session_key;
  answer->error_code = KnownErrorCode(header.result_code);
  answer->ice_ufrag = parts.ice_ufrag;
  answer->ice_pwd = parts.ice_pwd;
  answer->media_infos = ToMediaInfos(parts);
  return answer;
}

}  // namespace skarn
