/*
 * Renders the parsed parts as SDP text and as one MediaInfo per section. Codecs and extensions are
 * looked up by the section's kind, so two sections of one kind show the same lists, while SSRCs
 * come from each section itself. CompactSdpToString also hands out the server's ICE candidate, so
 * a caller who needs the candidate cannot skip the text. The text holds the ICE password in the
 * clear; MaskIcePasswords makes the masked copy.
 */
#include "rtc/webrtc/sdp/compact_sdp_text.h"

#include <map>

namespace skarn {

namespace net = platform::net;

namespace {

using platform::rtp::Codec;
using Header = CompactSdpSessionHeader;

void Line(std::string& text, std::string_view line) {
  text += line;
  text += kLineBreak;
}

const char* KindWord(uint8_t kind) {
  return kind == kKindAudio ? kMediaAudio : kind == kKindVideo ? kMediaVideo : kMediaData;
}

// An IPv4 address takes the first 4 of the 16 bytes; the rest is ignored.
net::IpAddress CandidateAddress(const Header& header) {
  const bool v6 = header.Has(Header::kIpv6);
  return net::IpAddress::FromBytes(platform::ByteView(header.candidate_ip.data(), v6 ? 16 : 4));
}

// The a=candidate line in CompactSdpToString spells out these constants again, so both have to
// change together; type "stun" is what SDP calls srflx.
platform::rtp::IceCandidate MakeCandidate(const CompactSdpParts& parts) {
  platform::rtp::IceCandidate candidate;
  candidate.address = {CandidateAddress(parts.header), parts.header.candidate_port};
  candidate.component = 1;
  candidate.protocol = "udp";
  candidate.priority = 100;
  candidate.username = parts.ice_ufrag;
  candidate.password = parts.ice_pwd;
  candidate.type = "stun";
  candidate.generation = 0;
  candidate.foundation = "foundation";
  return candidate;
}

const std::vector<CompactSdpExtDesc>& ExtensionsOf(const CompactSdpParts& parts, uint8_t kind) {
  // Static, because a reference to it is returned.
  static const std::vector<CompactSdpExtDesc> kNone;
  const auto found = parts.extensions.find(kind);
  return found == parts.extensions.end() ? kNone : found->second;
}

}  // namespace

// An opus codec as ReadCodec gives it can come out as a=rtpmap:111 opus/48000/2 and a=fmtp:111
// stereo=1; without parameters there is no fmtp line.
void CodecsToSdpString(std::string& text, const Codec& codec, bool audio) {
  std::string rtpmap =
      "a=rtpmap:" + std::to_string(codec.payload_type) + " " + codec.name + "/" + std::to_string(codec.clock_rate);
  if (audio) rtpmap += "/" + std::to_string(codec.channels);
  Line(text, rtpmap);
  for (const auto& entry : codec.feedback)
    Line(text, "a=rtcp-fb:" + std::to_string(codec.payload_type) + " " + entry.id);
  if (!codec.params.empty()) {
    std::string fmtp = "a=fmtp:" + std::to_string(codec.payload_type) + " ";
    bool first = true;
    for (const auto& [name, value] : codec.params) {
      if (!first) fmtp += ";";
      fmtp += name + "=" + value;
      first = false;
    }
    Line(text, fmtp);
  }
}

std::string CompactSdpToString(const CompactSdpParts& parts, platform::rtp::IceCandidate* candidate) {
  const Header& header = parts.header;
  const bool v6 = header.Has(Header::kIpv6);
  const bool named = header.Has(Header::kNamedMids);

  // Looked up by kind, so that of two sections of one kind both show the later one's id.
  std::map<uint8_t, std::string> mids;
  for (size_t i = 0; i < parts.media.size(); ++i) {
    mids[parts.media[i].kind] = named ? KindWord(parts.media[i].kind) : std::to_string(i);
  }

  std::string text;
  Line(text, "v=" + std::to_string(header.version));
  Line(text, std::string("o=- ") + (header.Has(Header::kSessionIdZero) ? "0" : "1") + " 0" +
                 (v6 ? " IN IP6 ::1" : " IN IP4 127.0.0.1"));
  Line(text, "s=-");
  Line(text, "t=0 0");
  std::string bundle = "a=group:BUNDLE";
  // The names here must equal the a=mid lines below, so both come from mids.
  for (const auto& media : parts.media) bundle += " " + mids[media.kind];
  Line(text, bundle);
  Line(text, "a=msid-semantic: WMS");

  const std::string profile = header.Has(Header::kEncrypted) ? kSdpMediaEncrypt : kSdpMediaNotEncrypt;
  for (const CompactSdpMediaHeader& media : parts.media) {
    const bool audio = media.kind == kKindAudio, video = media.kind == kKindVideo;
    // Port 9 and the zero address are placeholders, usual where ICE candidates carry the real
    // address.
    std::string m = std::string("m=") + KindWord(media.kind) + " 9 ";
    if (audio || video) {
      m += profile;
      for (const Codec& codec : audio ? parts.audio_codecs : parts.video_codecs) {
        m += " " + std::to_string(codec.payload_type);
      }
    } else {
      m += kSdpMediaProtoSctpDefault;
    }
    Line(text, m);
    Line(text, v6 ? "c=IN IP6 ::" : "c=IN IP4 0.0.0.0");
    if (media.kind != kKindData) {
      Line(text, std::string("a=rtcp:9") + (v6 ? " IN IP6 ::" : " IN IP4 0.0.0.0"));
      if (header.Has(Header::kHasCandidate)) {
        const platform::rtp::IceCandidate made = MakeCandidate(parts);
        // Each non-data section writes the same value, since it depends on the header and
        // credentials alone. It is handed out even when the address is empty or the any-address,
        // which only keeps the line out of the text.
        if (candidate) *candidate = made;
        const net::IpAddress& address = made.address.address;
        if (!address.empty() && !address.IsAny()) {
          const std::string ip = address.ToString(), port = std::to_string(made.address.port);
          // A srflx candidate names a related address; the header carries only one, so it is
          // written twice.
          Line(text, "a=candidate:foundation 1 udp 100 " + ip + " " + port + " typ srflx raddr " + ip + " rport " +
                         port + " generation 0");
        }
      }
    }
    if (!parts.ice_ufrag.empty()) Line(text, "a=ice-ufrag:" + parts.ice_ufrag);
    if (!parts.ice_pwd.empty()) Line(text, "a=ice-pwd:" + parts.ice_pwd);
    // Holds algorithm and digest in one string, parted by the first space; without a space the
    // line is left out.
    if (const size_t space = parts.fingerprint.find(' '); space != std::string::npos) {
      Line(text, "a=fingerprint:" + parts.fingerprint.substr(0, space) + " " + parts.fingerprint.substr(space + 1));
    }
    // Flag byte 0x08 gives role 1, active, and 0x10 gives 2, passive; roles 0 and 3 both read as
    // actpass.
    const int role = header.SetupRole();
    Line(text, role == 1 ? "a=setup:active" : role == 2 ? "a=setup:passive" : "a=setup:actpass");
    Line(text, "a=mid:" + mids[media.kind]);
    const char* directions[] = {"a=sendonly", "a=recvonly", "a=sendrecv"};
    // Direction 3 is kNoDirection: it gets no line and must not index the three-entry array.
    if (header.Direction() < 3) Line(text, directions[header.Direction()]);
    if (media.kind != kKindData) Line(text, "a=rtcp-mux");
    if (video) Line(text, "a=rtcp-rsize");
    if (media.kind == kKindData) {
      Line(text, "a=sctp-port:5000");
      Line(text, "a=max-message-size:262144");
    }
    for (const CompactSdpExtDesc& extension : ExtensionsOf(parts, media.kind)) {
      const std::string uri = ExtensionUri(extension.uri_id);
      // An unknown id keeps its line here under the name unknown; ToMediaInfos passes it on with
      // an empty URI.
      Line(text, "a=extmap:" + std::to_string(extension.id) + " " + (uri.empty() ? kUnknownName : uri));
    }

    std::string track;
    bool has_flexfec = false;
    if (audio || video) {
      for (const Codec& codec : audio ? parts.audio_codecs : parts.video_codecs) {
        CodecsToSdpString(text, codec, audio);
        track = codec.name;
        has_flexfec |= codec.IsFlexfec();
      }
    }
    std::vector<uint32_t> ssrcs;
    if (media.ssrc != 0) ssrcs.push_back(media.ssrc);
    if (media.fec_ssrc != 0) ssrcs.push_back(media.fec_ssrc);
    // With both SSRCs non-zero the media one was pushed first, the order in which FEC-FR names
    // source and repair stream.
    if (has_flexfec && ssrcs.size() == 2) {
      Line(text, "a=ssrc-group:FEC-FR " + std::to_string(ssrcs[0]) + " " + std::to_string(ssrcs[1]));
    }
    const std::string& user = parts.ice_ufrag;
    for (const uint32_t ssrc : ssrcs) {
      const std::string prefix = "a=ssrc:" + std::to_string(ssrc);
      Line(text, prefix + " cname:" + user);
      // For user ab12 and track H264 the first line ends in msid:ab12 ab12_H264.
      if (!track.empty()) {
        Line(text, prefix + " msid:" + user + " " + user + "_" + track);
        Line(text, prefix + " mslabel:" + user);
        Line(text, prefix + " label:" + user + "_" + track);
      } else {
        Line(text, prefix + " label:");
      }
    }
  }
  return text;
}

std::vector<CompactSdp::MediaInfo> ToMediaInfos(const CompactSdpParts& parts) {
  using platform::rtp::MediaType;
  const bool named = parts.header.Has(Header::kNamedMids);
  std::vector<CompactSdp::MediaInfo> infos;
  int number = 0;
  for (const CompactSdpMediaHeader& media : parts.media) {
    CompactSdp::MediaInfo info;
    if (media.kind == kKindAudio || media.kind == kKindVideo) {
      const bool audio = media.kind == kKindAudio;
      info.type = audio ? MediaType::kAudio : MediaType::kVideo;
      info.mid = named ? KindWord(media.kind) : std::to_string(number);
      // Sections that are neither audio nor video take no number and leave mid empty and type at
      // kAny.
      ++number;
      if (audio) {
        info.audio_codecs = parts.audio_codecs;
      } else {
        info.video_codecs = parts.video_codecs;
      }
    }
    if (media.ssrc != 0) info.ssrcs.push_back(media.ssrc);
    if (media.fec_ssrc != 0) info.ssrcs.push_back(media.fec_ssrc);
    for (const CompactSdpExtDesc& extension : ExtensionsOf(parts, media.kind)) {
      info.extensions.push_back({ExtensionUri(extension.uri_id), extension.id});
    }
    // Pushed for data sections too, so the infos match parts.media index by index.
    infos.push_back(std::move(info));
  }
  return infos;
}

}  // namespace skarn
