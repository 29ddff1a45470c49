#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// What a session description says about the media: codecs with their parameters and feedback, and header extensions.
namespace platform::rtp {

enum class MediaType : int32_t { kAudio = 0, kVideo = 1, kData = 2, kAny = 3 };

struct FeedbackParam {
  std::string id;     // "nack", "transport-cc", ...
  std::string param;  // "pli", "fir" or empty.
  bool operator==(const FeedbackParam&) const = default;
};

using CodecParameters = std::map<std::string, std::string>;  // Ordered by name, as SDP lists them.

struct Codec {
  int payload_type = 0;
  std::string name;
  int clock_rate = 0;
  int channels = 0;  // Audio only.
  CodecParameters params;
  std::vector<FeedbackParam> feedback;

  bool HasFeedback(const std::string& id) const;
  bool IsFlexfec() const { return name == "flexfec-03"; }
  bool operator==(const Codec&) const = default;
};

struct HeaderExtension {
  std::string uri;
  int id = 0;
  bool operator==(const HeaderExtension&) const = default;
};

// The URIs of the header extensions that the receive side reads.
inline constexpr char kAbsSendTimeUri[] = "http://www.webrtc.org/experiments/rtp-hdrext/abs-send-time";
inline constexpr char kTransportCcUri[] = "http://www.ietf.org/id/draft-holmer-rmcat-transport-wide-cc-extensions-01";
inline constexpr char kDecodingTimestampUri[] = "http://www.webrtc.org/experiments/rtp-hdrext/decoding-timestamp";
inline constexpr char kCompositionTimeUri[] = "http://www.webrtc.org/experiments/rtp-hdrext/video-composition-time";

}  // namespace platform::rtp
