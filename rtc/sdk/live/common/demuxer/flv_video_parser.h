#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <set>
#include <vector>

#include "rtc/common_video/video_parser.h"
#include "rtc/mistra_base/video/video_frame.h"
#include "rtc/sdk/live/common/demuxer/flv_aes_codec.h"

namespace mistra::live {

// Turns FLV video tag bodies (H.264, codec id 7, or HEVC, 12) into Annex B frames. The parameter sets of the last
// sequence header, replaced kind by kind by those that come in the stream, go in front of every key frame.
class FLVVideoParser {
 public:
  using Frames = std::list<std::unique_ptr<video::VideoFrame>>;

  static constexpr uint8_t kCodecAvc = 7;
  static constexpr uint8_t kCodecHevc = 12;

  FLVVideoParser();
  virtual ~FLVVideoParser();

  // The video frame first, then the SEI frames of enabled payload types in the order of their units.
  Frames DoParse(const uint8_t* body, size_t size, uint32_t timestamp);
  void EnableSEIMessage(bool enable, int payload_type);
  void SetAESCodecParams(const AESCodecParams& params);
  // Forgets the stream; the SEI types and the decryption stay.
  void Reset();

 private:
  using Units = video::VideoParser::NalUnits;
  using ParameterSets = std::vector<std::vector<uint8_t>>;

  Frames DoParseInner(const uint8_t* data, size_t size, bool key_frame, uint32_t timestamp);
  void DoParseAVCDecoderConfigurationRecord(const uint8_t* record, size_t size);
  void DoParseHEVCDecoderConfigurationRecord(const uint8_t* record, size_t size);
  Frames GetFrameList(Units units, bool key_frame, uint32_t pts, uint32_t dts);
  void UpdateSPSPPSVPS(Units& units);
  void DecodeAndPackSEIFrame(const Units& units, uint32_t pts, uint32_t dts, Frames& frames);
  std::unique_ptr<video::VideoFrame> PackVideoFrame(const Units& units, bool key_frame, uint32_t pts, uint32_t dts);
  CopyOnWriteBuffer ParseSEI(const CopyOnWriteBuffer& unit, int& payload_type) const;

  video::VideoCodec codec() const {
    return codec_id_ == kCodecAvc ? video::VideoCodec::kH264 : video::VideoCodec::kH265;
  }
  size_t NalHeaderSize() const { return codec_id_ == kCodecAvc ? 1 : 2; }
  ParameterSets& StoredSets(int32_t unit_type);

  std::unique_ptr<FLVAESCodec> aes_codec_;
  uint8_t nalu_length_size_minus_one_ = 0;  // The length-field size itself, 1 to 4; 0 before a sequence header.
  std::set<int> sei_payload_types_;
  uint8_t codec_id_ = kCodecAvc;
  std::unique_ptr<video::VideoParser> parser_;
  ParameterSets vps_;
  ParameterSets sps_;
  ParameterSets pps_;
};

}  // namespace mistra::live
