#pragma once

#include <string>
#include <vector>

#include "rtc/webrtc/sdp/compact_sdp.h"
#include "rtc/webrtc/sdp/compact_sdp_format.h"

// The two further forms of a compact description: the SDP text for logs, and one media info per section.
namespace skarn {

struct CompactSdpParts {
  CompactSdpSessionHeader header;
  std::vector<CompactSdpMediaHeader> media;
  std::vector<platform::rtp::Codec> audio_codecs;
  std::vector<platform::rtp::Codec> video_codecs;
  ExtensionLists extensions;
  std::string ice_ufrag;
  std::string ice_pwd;
  std::string fingerprint;
};

// Also builds the server's candidate from the header when it carries one.
std::string CompactSdpToString(const CompactSdpParts& parts, platform::rtp::IceCandidate* candidate);
void CodecsToSdpString(std::string& text, const platform::rtp::Codec& codec, bool audio);
std::vector<CompactSdp::MediaInfo> ToMediaInfos(const CompactSdpParts& parts);

}  // namespace skarn
