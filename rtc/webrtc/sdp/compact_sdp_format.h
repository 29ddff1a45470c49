#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/rtp/codec.h"

// The pieces of the compact session description as they lie on the wire, and the tables that give their numbers a
// meaning. The tables are built once and only read afterwards.
namespace skarn {

inline constexpr char kUrlHeader[] = "webrtc://";
inline constexpr size_t kUrlHeaderLength = 9;
inline constexpr char kSdpMagic[] = "SDP";
inline constexpr char kStopMagic[] = "STP";
inline constexpr char kUnknownName[] = "unknown";
inline constexpr char kSdpMediaEncrypt[] = "UDP/TLS/RTP/SAVPF";
inline constexpr char kSdpMediaNotEncrypt[] = "RTP/AVPF";
inline constexpr char kSdpMediaProtoSctpDefault[] = "UDP/DTLS/SCTP";
inline constexpr char kMediaAudio[] = "audio";
inline constexpr char kMediaVideo[] = "video";
inline constexpr char kMediaData[] = "data";
inline constexpr char kLineBreak[] = "\r\n";
inline constexpr size_t kReservedLength = 16;

// Media kinds of a section header.
enum MediaKind : uint8_t { kKindAudio = 0, kKindVideo = 1, kKindData = 2, kKindOther = 3 };

struct CompactSdpSessionHeader {
  static constexpr size_t kSize = 29;

  // Byte 7.
  static constexpr uint8_t kSessionIdZero = 0x01;
  static constexpr uint8_t kNoAacBlocks = 0x02;
  static constexpr uint8_t kNamedMids = 0x04;
  static constexpr uint8_t kHasCandidate = 0x20;
  static constexpr uint8_t kEncrypted = 0x40;
  static constexpr uint8_t kIpv6 = 0x80;
  // Byte 28.
  static constexpr uint8_t kLowBitSet = 0x01;
  static constexpr uint8_t kSectionBits = 0x0E;
  static constexpr uint8_t kModeSet = 0x40;

  uint8_t version = 0;
  uint16_t result_code = 0;  // Host order once read.
  uint8_t presentation_flags = 0;
  uint16_t candidate_port = 0;
  std::array<uint8_t, 16> candidate_ip{};
  uint16_t sequence = 0;
  uint8_t layout_flags = 0;

  bool Has(uint8_t presentation_flag) const { return (presentation_flags & presentation_flag) != 0; }
  int SetupRole() const { return (presentation_flags >> 3) & 0x03; }
  int Direction() const { return (layout_flags >> 4) & 0x03; }
};

struct CompactSdpMediaHeader {
  static constexpr size_t kSize = 9;
  static constexpr int kMaxCodecs = 63;

  uint32_t ssrc = 0;
  uint32_t fec_ssrc = 0;
  uint8_t kind = kKindAudio;
  uint8_t codec_count = 0;
};

struct CompactSdpExtDesc {
  uint8_t id = 0;      // As carried in RTP packets.
  uint8_t uri_id = 0;  // Into kExtIdMap.
};

using ExtensionLists = std::map<uint8_t, std::vector<CompactSdpExtDesc>>;  // By media kind.

// Codec word bits.
namespace codec_word {
inline constexpr uint32_t kBFrames = 1u << 19;
inline constexpr uint32_t kRemb = 1u << 20;
inline constexpr uint32_t kTransportCc = 1u << 21;
inline constexpr uint32_t kFlexfec = 1u << 22;
inline constexpr uint32_t kNack = 1u << 23;
inline constexpr uint32_t kRrtr = 1u << 29;
}  // namespace codec_word

// Codec name by id and back.
extern const std::map<int, std::string> kCodecIdMap;
extern const std::map<std::string, int> kCodecMap;
// Clock rate by frequency id and back.
extern const std::map<int, int> kFrequencyIdMap;
extern const std::map<int, int> kFrequencyMap;
// Header extension URI by id and back.
extern const std::map<int, std::string> kExtIdMap;
extern const std::map<std::string, int> kExtMap;

inline constexpr char kSdpExtAbsSendTime[] = "http://www.webrtc.org/experiments/rtp-hdrext/abs-send-time";
inline constexpr char kSdpExtPayloutDelay[] = "http://www.webrtc.org/experiments/rtp-hdrext/playout-delay";
inline constexpr char kSdpExtTransportCc[] =
    "http://www.ietf.org/id/draft-holmer-rmcat-transport-wide-cc-extensions-01";
inline constexpr char kSdpExtMetaData01[] = "http://www.webrtc.org/experiments/rtp-hdrext/meta-data-01";
inline constexpr char kSdpExtMetaData02[] = "http://www.webrtc.org/experiments/rtp-hdrext/meta-data-02";
inline constexpr char kSdpExtMetaData03[] = "http://www.webrtc.org/experiments/rtp-hdrext/meta-data-03";
inline constexpr char kSdpExtDts[] = "http://www.webrtc.org/experiments/rtp-hdrext/decoding-timestamp";
inline constexpr char kSdpExtCts[] = "http://www.webrtc.org/experiments/rtp-hdrext/video-composition-time";
inline constexpr char kSdpExtVideoFrameType[] = "http://www.webrtc.org/experiments/rtp-hdrext/video-frame-type";
inline constexpr char kSdpExtCts2[] = "uri:webrtc:rtc:rtp-hdrext:video:CompositionTime";

// The URI of an id, or empty.
std::string ExtensionUri(int uri_id);
bool IsAacCodec(const std::string& name);

}  // namespace skarn
