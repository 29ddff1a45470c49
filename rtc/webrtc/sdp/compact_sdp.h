#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/rtp/codec.h"
#include "platform/rtp/ice_candidate.h"
#include "rtc/mistra_base/buffer/copy_on_write_buffer.h"

namespace skarn {

// The session description of a low-latency pull in its compact byte form: the offer this side makes, or the answer
// the edge server sends back. Plain value code; one holder at a time, passed on by move.
class CompactSdp {
 public:
  enum Direction : int32_t { kSendOnly = 0, kRecvOnly = 1, kSendRecv = 2, kNoDirection = 3 };

  enum ErrorCode : int32_t {
    kSuccess = 0,
    kFormatError = 100,
    kParamsError = 101,
    kInfoError = 102,
    kAuthError = 103,
    kNotExisted = 104,
    kUnknown = 2147483647,
  };

  // One media section, as the peer connection builds its receive channels from it.
  struct MediaInfo {
    platform::rtp::MediaType type = platform::rtp::MediaType::kAny;
    std::string mid;
    std::vector<uint32_t> ssrcs;  // The section's SSRC and its FlexFEC SSRC, each only when non-zero.
    std::vector<platform::rtp::Codec> audio_codecs;
    std::vector<platform::rtp::Codec> video_codecs;
    std::vector<platform::rtp::HeaderExtension> extensions;
  };

  CompactSdp() = default;
  virtual ~CompactSdp() = default;

  static bool ProbeCompactSdp(const mistra::CopyOnWriteBuffer& packet);
  static std::unique_ptr<CompactSdp> CreateLocalCompactSdp(const std::string& stream_url, uint16_t sequence,
                                                           bool low_bit_clear, bool enable_aac, bool enable_fec);
  // Never fails: an answer that its own lengths do not fit reads as kFormatError.
  static std::unique_ptr<CompactSdp> ParseFrom(const mistra::CopyOnWriteBuffer& packet);
  static mistra::CopyOnWriteBuffer BuildStopStreamPacket(const std::string& session_key, uint16_t sequence);
  static bool ProbeStopStreamResponse(const mistra::CopyOnWriteBuffer& packet);
  static std::string ErrorCodeName(int32_t code);

  // Writes the offer from the switches: the default codecs, fresh ICE credentials, the stream path.
  void GenerateDefaultCompactSdp();

  mistra::CopyOnWriteBuffer buffer;
  std::string sdp_text;
  int32_t mode = 0;
  std::string stream_url;
  uint16_t sequence = 0;
  int32_t error_code = kSuccess;
  std::string session_key;
  bool low_bit_clear = false;
  bool aac_config_blocks = true;
  int32_t tail_flag = -1;
  platform::rtp::IceCandidate candidate;
  std::string ice_ufrag;
  std::string ice_pwd;
  bool enable_aac = true;
  bool enable_fec = true;
  std::vector<MediaInfo> media_infos;
};

}  // namespace skarn
