#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace platform::rtp {

enum class VideoCodecType { kH264, kH265 };

// Builds one Annex B access unit from the payloads of its packets, in order: single NAL units, aggregation packets
// (STAP-A, AP) and fragmentation units (FU-A, FU) of RFC 6184 and RFC 7798. Every NAL unit gets a 4-byte start code.
class VideoDepacketizer {
 public:
  explicit VideoDepacketizer(VideoCodecType codec) : codec_(codec) {}

  // False when the payload is malformed or a fragment is out of place; the frame is then unusable.
  bool Append(std::span<const uint8_t> payload);
  // Whether the last fragmented NAL unit was closed; a frame that ends inside one is damaged.
  bool Complete() const { return !in_fragment_ && !frame_.empty(); }

  // An instantaneous decoding refresh or other random-access picture.
  bool has_key_picture() const { return has_key_picture_; }
  // The parameter sets that a decoder needs before the first picture: SPS and PPS, and for HEVC also VPS.
  bool has_parameter_sets() const;
  std::vector<uint8_t>& frame() { return frame_; }

  // Whether a payload opens a NAL unit with a parameter set, so that a frame that it begins can be taken whole.
  static bool StartsWithParameterSet(VideoCodecType codec, std::span<const uint8_t> payload);
  // Whether a payload continues a fragmented NAL unit, so that it cannot be the first of a frame.
  static bool IsContinuation(VideoCodecType codec, std::span<const uint8_t> payload);

 private:
  void AddNalUnit(std::span<const uint8_t> nal);
  void Note(int type);
  int TypeOf(std::span<const uint8_t> nal) const;

  const VideoCodecType codec_;
  std::vector<uint8_t> frame_;
  bool in_fragment_ = false;
  bool has_key_picture_ = false;
  bool has_vps_ = false, has_sps_ = false, has_pps_ = false;
};

}  // namespace platform::rtp
