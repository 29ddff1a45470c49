/*
 * Builds the binary offer that asks for a stream, and the short packet that stops one, and
 * recognises such packets by their first bytes. CreateLocalCompactSdp sets the options and calls
 * GenerateDefaultCompactSdp, which gathers codecs, extensions and fresh ICE credentials in one set
 * of parts. It writes the bytes from these and derives the text form and the media infos from the
 * same parts, so the three agree. The layout is positional: fields must be written in exactly this
 * order.
 */
#include "rtc/webrtc/sdp/compact_sdp.h"

#include "platform/base/random.h"
#include "rtc/mistra_base/buffer/byte_buffer.h"
#include "rtc/webrtc/sdp/compact_sdp_text.h"

namespace skarn {
namespace {

using platform::rtp::Codec;
using platform::rtp::FeedbackParam;

constexpr size_t kIceUfragLength = 16;
constexpr size_t kIcePwdLength = 24;
constexpr char kIceCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string RandomIceString(size_t length) {
  std::string text(length, ' ');
  // The alphabet has 64 characters, so indexes 0 to 63 cover it and stop short of the terminating
  // null.
  for (char& c : text) c = kIceCharacters[platform::RandomInRange(0, 63)];
  return text;
}

// Compares four bytes: 0xFF and then the three characters of the magic. The size is tested first,
// so a shorter packet is turned down before its bytes are read.
bool HasMagic(const mistra::CopyOnWriteBuffer& packet, const char* magic) {
  return packet.size() >= 4 && packet[0] == 0xFF && packet[1] == magic[0] && packet[2] == magic[1] &&
         packet[3] == magic[2];
}

Codec MakeCodec(int payload_type, std::string name, int clock_rate, int channels) {
  Codec codec;
  codec.payload_type = payload_type;
  codec.name = std::move(name);
  codec.clock_rate = clock_rate;
  codec.channels = channels;
  return codec;
}

// Opus is always offered. AAC comes at two clock rates, each under its own payload type, and the
// FEC entries cover the same two rates. With both options on, the list has five codecs.
std::vector<Codec> DefaultAudioCodecs(bool enable_aac, bool enable_fec) {
  std::vector<Codec> codecs;
  Codec opus = MakeCodec(96, "opus", 48000, 2);
  opus.params = {{"minptime", "10"}, {"useinbandfec", "0"}, {"stereo", "1"}};
  opus.feedback = {{"transport-cc", ""}};
  codecs.push_back(opus);
  if (enable_aac) {
    for (const auto& [payload_type, rate] : {std::pair{122, 48000}, std::pair{123, 44100}}) {
      Codec aac = MakeCodec(payload_type, "MP4A-ADTS", rate, 2);
      aac.feedback = {{"transport-cc", ""}};
      codecs.push_back(aac);
    }
  }
  if (enable_fec) {
    codecs.push_back(MakeCodec(124, "flexfec-03", 48000, 2));
    codecs.push_back(MakeCodec(125, "flexfec-03", 44100, 2));
  }
  return codecs;
}

std::vector<Codec> DefaultVideoCodecs(bool enable_fec) {
  std::vector<Codec> codecs;
  const std::vector<FeedbackParam> feedback = {
      {"goog-remb", ""}, {"transport-cc", ""}, {"ccm", "fir"}, {"nack", ""}, {"nack", "pli"}};
  // A packetization mode is part of a codec's identity in H.264, so each mode needs its own
  // payload type: 127 and 100 offer mode 1, 98 and 102 offer mode 0.
  for (const auto& [payload_type, name, mode] :
       {std::tuple{127, "H264", "1"}, std::tuple{98, "H264", "0"}, std::tuple{100, "H264", "1"},
        std::tuple{102, "H264", "0"}, std::tuple{104, "H265", "1"}}) {
    Codec codec = MakeCodec(payload_type, name, 90000, 0);
    codec.params = {{"bframe-enabled", "1"},
                    {"level-asymmetry-allowed", "1"},
                    {"packetization-mode", mode},
                    {"profile-level-id", "42001f"}};
    codec.feedback = feedback;
    codecs.push_back(codec);
  }
  if (enable_fec) {
    Codec fec = MakeCodec(109, "flexfec-03", 90000, 0);
    fec.params = {{"repair-window", "10000000"}};
    fec.feedback = {{"goog-remb", ""}, {"transport-cc", ""}};
    codecs.push_back(fec);
  }
  return codecs;
}

bool ParamIsOne(const Codec& codec, const char* name) {
  const auto found = codec.params.find(name);
  return found != codec.params.end() && found->second == "1";
}

// Packs a codec into 32 bits: clock rate id in bits 0 to 3, codec id in bits 4 to 7, payload type
// in bits 9 to 15, then flags, and for audio the channel count in the top two bits. For opus the
// payload type gives 96 << 9 = 0xC000 and two channels give 0x80000000. A rate or name missing
// from its map leaves its bits at zero.
uint32_t CodecWord(const Codec& codec, bool audio) {
  uint32_t word = 0;
  if (const auto id = kFrequencyMap.find(codec.clock_rate); id != kFrequencyMap.end()) word |= id->second & 0x0F;
  if (const auto id = kCodecMap.find(codec.name); id != kCodecMap.end()) word |= (id->second & 0x0F) << 4;
  word |= (codec.payload_type & 0x7F) << 9;
  // Two spellings of the parameter are accepted, because the lookup is by exact name.
  if (!audio && (ParamIsOne(codec, "bframe-enabled") || ParamIsOne(codec, "BFrame-enabled"))) {
    word |= codec_word::kBFrames;
  }
  for (const FeedbackParam& entry : codec.feedback) {
    if (entry.id == "goog-remb") word |= codec_word::kRemb;
    if (entry.id == "transport-cc") word |= codec_word::kTransportCc;
    if (entry.id == "flexfec-03") word |= codec_word::kFlexfec;
    if (entry.id == "nack") word |= codec_word::kNack;
    if (entry.id == "rrtr") word |= codec_word::kRrtr;
  }
  if (audio) word |= static_cast<uint32_t>(codec.channels & 0x03) << 30;
  return word;
}

// Writes the lowest byte first, whatever the byte order of the machine: 0x8000C000 goes out as 00
// C0 00 80.
void WriteLittleEndian32(mistra::ByteBufferWriter& writer, uint32_t value) {
  for (int i = 0; i < 4; ++i) writer.WriteUInt8(static_cast<uint8_t>(value >> (8 * i)));
}

// Writes the object byte, the config length, two flag bytes with the low one first, and then the
// config itself. A missing parameter counts as zero or empty, so an AAC codec without parameters
// takes four zero bytes.
void WriteAacBlock(mistra::ByteBufferWriter& writer, const Codec& codec) {
  const auto object = codec.params.find("object");
  writer.WriteUInt8(object == codec.params.end() ? 0 : static_cast<uint8_t>(std::atoi(object->second.c_str())));
  std::string config;
  if (const auto found = codec.params.find("config"); found != codec.params.end())
    config = found->second.substr(0, 255);
  writer.WriteUInt8(static_cast<uint8_t>(config.size()));
  uint16_t flags = 0;
  // The position in this list is the bit number: "SBR-enabled" and "stereo" together give 2 + 4 =
  // 6.
  const char* names[] = {"PS-enabled", "SBR-enabled", "stereo", "cpresent"};
  for (int bit = 0; bit < 4; ++bit) {
    if (ParamIsOne(codec, names[bit])) flags |= 1u << bit;
  }
  writer.WriteUInt8(static_cast<uint8_t>(flags));
  writer.WriteUInt8(static_cast<uint8_t>(flags >> 8));
  writer.WriteString(config);
}

void WriteSection(mistra::ByteBufferWriter& writer, uint8_t kind, const std::vector<Codec>& codecs,
                  const std::vector<CompactSdpExtDesc>& extensions, bool aac_blocks) {
  writer.WriteUInt32(0);
  writer.WriteUInt32(0);
  // The kind takes the low two bits and the codec count the six above, so at most 63 codecs fit.
  // Five audio codecs give 5 << 2 = 20, combined with the kind.
  writer.WriteUInt8(static_cast<uint8_t>(codecs.size() << 2 | kind));
  for (const Codec& codec : codecs) {
    const bool audio = kind == kKindAudio;
    WriteLittleEndian32(writer, CodecWord(codec, audio));
    // The block follows its codec word directly, and a reader can expect it only if the header
    // says so; aac_blocks must therefore match the presentation flags.
    if (audio && aac_blocks && IsAacCodec(codec.name)) WriteAacBlock(writer, codec);
  }
  writer.WriteUInt8(static_cast<uint8_t>(extensions.size()));
  for (const CompactSdpExtDesc& extension : extensions) {
    writer.WriteUInt8(extension.id);
    writer.WriteUInt8(extension.uri_id);
  }
}

// The length field has 16 bits, so a longer text is cut to 65535 bytes to keep length and content
// in step. An empty text is just a zero length.
void WriteText16(mistra::ByteBufferWriter& writer, const std::string& text) {
  const std::string_view kept = std::string_view(text).substr(0, UINT16_MAX);
  writer.WriteUInt16(static_cast<uint16_t>(kept.size()));
  writer.WriteString(kept);
}

}  // namespace

bool CompactSdp::ProbeCompactSdp(const mistra::CopyOnWriteBuffer& packet) { return HasMagic(packet, kSdpMagic); }

bool CompactSdp::ProbeStopStreamResponse(const mistra::CopyOnWriteBuffer& packet) {
  return HasMagic(packet, kStopMagic);
}

std::string CompactSdp::ErrorCodeName(int32_t code) {
  switch (code) {
    case kSuccess:
      return "Success";
    case kFormatError:
      return "FormatError";
    case kParamsError:
      return "ParamsError";
    case kInfoError:
      return "InfoError";
    case kAuthError:
      return "AuthError";
    case kNotExisted:
      return "NotExisted";
    default:
      return "Unknown";
  }
}

// Fills in the options first, because GenerateDefaultCompactSdp reads them while it writes the
// packet; a change made to them afterwards does not reach the buffer.
std::unique_ptr<CompactSdp> CompactSdp::CreateLocalCompactSdp(const std::string& stream_url, uint16_t sequence,
                                                              bool low_bit_clear, bool enable_aac, bool enable_fec) {
  auto offer = std::make_unique<CompactSdp>();
  offer->stream_url = stream_url;
  offer->sequence = sequence;
  offer->low_bit_clear = low_bit_clear;
  offer->enable_aac = enable_aac;
  offer->enable_fec = enable_fec;
  offer->aac_config_blocks = true;
  offer->tail_flag = 0;
  offer->GenerateDefaultCompactSdp();
  return offer;
}

void CompactSdp::GenerateDefaultCompactSdp() {
  CompactSdpParts parts;
  CompactSdpSessionHeader& header = parts.header;
  header.result_code = static_cast<uint16_t>(error_code);
  // This flag is inverted: it is set when the AAC blocks are absent.
  header.presentation_flags =
      CompactSdpSessionHeader::kSessionIdZero | (aac_config_blocks ? 0 : CompactSdpSessionHeader::kNoAacBlocks);
  header.sequence = sequence;
  header.layout_flags = (low_bit_clear ? 0 : CompactSdpSessionHeader::kLowBitSet) | 0x04 | 0x08 |
                        static_cast<uint8_t>(kRecvOnly << 4) | (mode != 0 ? CompactSdpSessionHeader::kModeSet : 0);

  parts.audio_codecs = DefaultAudioCodecs(enable_aac, enable_fec);
  parts.video_codecs = DefaultVideoCodecs(enable_fec);
  parts.extensions[kKindAudio] = {{1, 0}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}};
  parts.extensions[kKindVideo] = parts.extensions[kKindAudio];
  // Video carries the six audio extensions plus ids 7 and 8.
  parts.extensions[kKindVideo].insert(parts.extensions[kKindVideo].end(), {{7, 7}, {8, 8}});
  parts.media = {{0, 0, kKindAudio, static_cast<uint8_t>(parts.audio_codecs.size())},
                 {0, 0, kKindVideo, static_cast<uint8_t>(parts.video_codecs.size())}};

  // New credentials on each call. They are kept in the object as well as in the packet, since the
  // ICE transport later has to use the fragment the server was told.
  ice_ufrag = RandomIceString(kIceUfragLength);
  ice_pwd = RandomIceString(kIcePwdLength);
  parts.ice_ufrag = ice_ufrag;
  parts.ice_pwd = ice_pwd;

  mistra::ByteBufferWriter writer;
  writer.WriteUInt8(0xFF);
  writer.WriteString(kSdpMagic);
  writer.WriteUInt8(header.version);
  writer.WriteUInt16(header.result_code);
  writer.WriteUInt8(header.presentation_flags);
  writer.WriteUInt16(header.candidate_port);
  writer.WriteBytes(header.candidate_ip.data(), header.candidate_ip.size());
  writer.WriteUInt16(header.sequence);
  writer.WriteUInt8(header.layout_flags);
  WriteSection(writer, kKindAudio, parts.audio_codecs, parts.extensions[kKindAudio], aac_config_blocks);
  WriteSection(writer, kKindVideo, parts.video_codecs, parts.extensions[kKindVideo], aac_config_blocks);

  // A URL too short to hold the scheme has no path to carry.
  const std::string path = stream_url.size() > kUrlHeaderLength ? stream_url.substr(kUrlHeaderLength) : std::string();
  WriteText16(writer, ice_ufrag);
  WriteText16(writer, ice_pwd);
  // The path has a 32-bit length, unlike the texts around it, so it is not cut at 65535 bytes.
  writer.WriteUInt32(static_cast<uint32_t>(path.size()));
  writer.WriteString(path);
  WriteText16(writer, {});
  WriteText16(writer, session_key);
  const uint8_t reserved[kReservedLength] = {};
  writer.WriteBytes(reserved, sizeof(reserved));
  // The closing byte is optional: a tail_flag other than 0 or 1 leaves it out.
  // CreateLocalCompactSdp sets 0, so its offers end with a zero byte.
  if (tail_flag == 0 || tail_flag == 1) writer.WriteUInt8(static_cast<uint8_t>(tail_flag));

  sdp_text = CompactSdpToString(parts, &candidate);
  buffer = mistra::CopyOnWriteBuffer(writer.Data(), writer.Length());
  media_infos = ToMediaInfos(parts);
}

// Needs no CompactSdp object: the session key names the session to stop. The key is written with a
// 16-bit length and is followed by the same reserved block as in the offer.
mistra::CopyOnWriteBuffer CompactSdp::BuildStopStreamPacket(const std::string& session_key, uint16_t sequence) {
  mistra::ByteBufferWriter writer;
  writer.WriteUInt8(0xFF);
  writer.WriteString(kStopMagic);
  writer.WriteUInt8(0);
  writer.WriteUInt16(0);
  writer.WriteUInt16(sequence);
  WriteText16(writer, session_key);
  const uint8_t reserved[kReservedLength] = {};
  writer.WriteBytes(reserved, sizeof(reserved));
  return mistra::CopyOnWriteBuffer(writer.Data(), writer.Length());
}

}  // namespace skarn
