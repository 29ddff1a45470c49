/*
 * Feeds hand-built FLV video tag bodies to FLVVideoParser and compares the frames with the
 * expected Annex B bytes, then checks which settings FLVAESCodec accepts and what it decrypts.
 * AvcSequenceHeader and NalTag make input with length-prefixed units, AnnexB the expected output
 * with start codes. Within a test the order of the Parse calls matters, because the parser keeps
 * parameter sets and enabled SEI types between tags.
 */
#include <gtest/gtest.h>

#include "rtc/common_video/sei_codec.h"
#include "rtc/sdk/live/common/demuxer/flv_video_parser.h"
#include "rtc/sdk/live/common/demuxer/tests/flv_file.h"

namespace mistra::live::test {
namespace {

constexpr char kKey[] = "2b7e151628aed2a6abf7158809cf4f3c";
constexpr char kIv[] = "000102030405060708090A0B0C0D0E0F";

const Bytes kSps = {0x67, 0x42, 0xC0, 0x1F, 0xDA, 0x01, 0x40, 0x16, 0xE8};
const Bytes kPps = {0x68, 0xCE, 0x3C, 0x80};

Bytes AvcSequenceHeader(const Bytes& sps = kSps, const Bytes& pps = kPps) {
  // 0x17 is a key frame in AVC, and the 0 behind it marks a sequence header. In the record 0xFF
  // gives 4-byte unit lengths and 0xE1 one SPS. The high length bytes are fixed at 0, so a set
  // must stay below 256 bytes.
  Bytes body = {0x17, 0, 0, 0, 0, 1, 0x42, 0xC0, 0x1F, 0xFF, 0xE1, 0, static_cast<uint8_t>(sps.size())};
  body.insert(body.end(), sps.begin(), sps.end());
  body.insert(body.end(), {1, 0, static_cast<uint8_t>(pps.size())});
  body.insert(body.end(), pps.begin(), pps.end());
  return body;
}

Bytes NalTag(uint8_t first, std::vector<Bytes> units, Bytes composition = {0, 0, 0}) {
  Bytes body = {first, 1};
  body.insert(body.end(), composition.begin(), composition.end());
  for (const Bytes& unit : units) {
    // Only the lowest length byte is filled, so a unit may have at most 255 bytes.
    body.insert(body.end(), {0, 0, 0, static_cast<uint8_t>(unit.size())});
    body.insert(body.end(), unit.begin(), unit.end());
  }
  return body;
}

Bytes AnnexB(std::vector<Bytes> units) {
  Bytes out;
  for (const Bytes& unit : units) {
    out.insert(out.end(), {0, 0, 0, 1});
    out.insert(out.end(), unit.begin(), unit.end());
  }
  return out;
}

Bytes DataOf(const video::VideoFrame& frame) { return {frame.data.begin(), frame.data.end()}; }

FLVVideoParser::Frames Parse(FLVVideoParser& parser, const Bytes& body, uint32_t timestamp = 1000) {
  return parser.DoParse(body.data(), body.size(), timestamp);
}

TEST(FLVVideoParser, PutsTheStoredParameterSetsBeforeKeyFrames) {
  FLVVideoParser parser;
  EXPECT_TRUE(Parse(parser, AvcSequenceHeader()).empty());
  const Bytes idr = {0x65, 0x88, 0x84};
  auto frames = Parse(parser, NalTag(0x17, {idr}));
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(DataOf(*frames.front()), AnnexB({kSps, kPps, idr}));
  EXPECT_EQ(frames.front()->frame_type, video::VideoFrameType::kIdr);

  // The composition offset is a signed 24-bit number: 0xFFFFCE is -50, so a dts of 1000 gives a
  // pts of 950.
  frames = Parse(parser, NalTag(0x27, {{0x41, 0x9A}}, {0xFF, 0xFF, 0xCE}));
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(DataOf(*frames.front()), AnnexB({{0x41, 0x9A}}));
  EXPECT_EQ(frames.front()->frame_type, video::VideoFrameType::kP);
  EXPECT_EQ(frames.front()->dts, 1000u);
  EXPECT_EQ(frames.front()->pts, 950u);

  // Parameter sets in the stream replace the stored ones, once.
  const Bytes new_sps = {0x67, 0x64, 0x00, 0x28};
  // The stored PPS is still expected, since this tag brings only an SPS.
  frames = Parse(parser, NalTag(0x17, {new_sps, idr}));
  EXPECT_EQ(DataOf(*frames.front()), AnnexB({new_sps, kPps, idr}));
}

TEST(FLVVideoParser, RefusesOtherCodecsAndChangesParser) {
  FLVVideoParser parser;
  // The low four bits name the codec; 0x1A carries 10, neither AVC (7) nor the 12 used for HEVC
  // below.
  EXPECT_TRUE(Parse(parser, {0x1A, 1, 0, 0, 0, 0, 0, 0, 1, 0x65}).empty());
  EXPECT_TRUE(Parse(parser, {0x17}).empty());

  // HEVC: VPS, SPS, PPS from the record, in that order.
  Bytes hevc = {0x1C, 0, 0, 0, 0};
  Bytes record(22, 0);
  // The low two bits hold the unit length size minus one, so 3 matches the 4-byte lengths of
  // NalTag.
  record[21] = 0x03;
  record.push_back(3);
  for (uint8_t type : {32, 33, 34}) {
    // One unit of 2 bytes per array. HEVC keeps the type in bits 1 to 6 of the first byte, so 32
    // becomes 0x40.
    record.insert(record.end(), {type, 0, 1, 0, 2, static_cast<uint8_t>(type << 1), 1});
  }
  hevc.insert(hevc.end(), record.begin(), record.end());
  Parse(parser, hevc);
  auto frames = Parse(parser, NalTag(0x1C, {{0x26, 0x01, 0xAF}}));
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames.front()->codec, video::VideoCodec::kH265);
  EXPECT_EQ(DataOf(*frames.front()), AnnexB({{0x40, 1}, {0x42, 1}, {0x44, 1}, {0x26, 0x01, 0xAF}}));

  // After a reset an H.264 stream starts without the HEVC sets.
  parser.Reset();
  frames = Parse(parser, NalTag(0x17, {{0x65, 1}}));
  EXPECT_EQ(frames.front()->codec, video::VideoCodec::kH264);
  EXPECT_EQ(DataOf(*frames.front()), AnnexB({{0x65, 1}}));
}

TEST(FLVVideoParser, SplitsOutTheSeiMessagesOfEnabledTypes) {
  const Bytes sei = [] {
    const CopyOnWriteBuffer unit =
        video::SeiCodec::Encode(CopyOnWriteBuffer(std::string_view("hello")), 5, video::SeiCodec::kH264);
    return Bytes(unit.begin(), unit.end());
  }();
  const Bytes tag = NalTag(0x27, {sei, {0x41, 1}});

  FLVVideoParser parser;
  // SEI types are off until enabled, so the same tag first gives only the picture.
  EXPECT_EQ(Parse(parser, tag).size(), 1u);
  parser.EnableSEIMessage(true, 5);
  auto frames = Parse(parser, tag);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(DataOf(*frames.front()), AnnexB({sei, {0x41, 1}}));  // The unit stays in the picture as well.
  EXPECT_EQ(frames.back()->frame_type, video::VideoFrameType::kSei);
  EXPECT_EQ(frames.back()->sei_payload_type, 5);
  EXPECT_EQ(DataOf(*frames.back()), Bytes({'h', 'e', 'l', 'l', 'o'}));

  // With only type 6 enabled the type 5 message is not split out: the filter goes by payload type.
  parser.EnableSEIMessage(false, 5);
  parser.EnableSEIMessage(true, 6);
  EXPECT_EQ(Parse(parser, tag).size(), 1u);
}

TEST(FLVAESCodec, AcceptsOnlyWellFormedKeys) {
  // Mode 1 covers key frames and parameter sets, 2 only parameter sets, 3 only key frames; 0, 4
  // and malformed keys turn both off. Keys of 31 and 33 digits fail, while 64 digits pass as
  // AES-256.
  const struct {
    int mode;
    std::string key;
    std::string iv;
    bool key_frames;
    bool parameter_sets;
  } kCases[] = {
      {1, kKey, kIv, true, true},
      {2, kKey, kIv, false, true},
      {3, kKey, kIv, true, false},
      {0, kKey, kIv, false, false},
      {4, kKey, kIv, false, false},
      {1, std::string(kKey).substr(1), kIv, false, false},
      {1, std::string(kKey) + "0", kIv, false, false},
      {1, std::string(kKey).replace(0, 1, "g"), kIv, false, false},
      {1, std::string(kKey) + std::string(kKey), kIv, true, true},
  };
  for (const auto& c : kCases) {
    const FLVAESCodec codec({.mode = c.mode, .url = "", .key = c.key, .iv = c.iv});
    EXPECT_EQ(codec.IsNeedDecodeIFrame(), c.key_frames) << c.mode << " " << c.key;
    EXPECT_EQ(codec.IsNeedDecodeSPSPPS(), c.parameter_sets) << c.mode << " " << c.key;
  }
}

TEST(FLVAESCodec, DecryptsWholeBlocksOnly) {
  Bytes plain(40);
  for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<uint8_t>(i * 7);
  Bytes data = OpensslEncrypt(Bytes(plain.begin(), plain.begin() + 32), kKey, kIv);
  // The last 8 bytes are appended in the clear: Decode must decrypt the two whole blocks and leave
  // the incomplete one as it is.
  data.insert(data.end(), plain.begin() + 32, plain.end());
  const FLVAESCodec codec({.mode = 1, .url = "", .key = kKey, .iv = kIv});
  ASSERT_TRUE(codec.Decode(data.data(), data.size()));
  EXPECT_EQ(data, plain);
  // Less than one block is reported as failure.
  EXPECT_FALSE(codec.Decode(data.data(), 15));
  EXPECT_FALSE(FLVAESCodec({.mode = 0, .url = "", .key = kKey, .iv = kIv}).Decode(data.data(), data.size()));
}

}  // namespace
}  // namespace mistra::live::test
