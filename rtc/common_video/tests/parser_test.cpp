/*
 * Checks the NAL splitters, the bit reader and the H.264 and HEVC parameter-set readers.
 * Hand-written bytes pin down the edge cases, while streams encoded at run time exercise the
 * readers on real parameter sets, so those tests need an ffmpeg with libx264 and libx265. The HEVC
 * record is compared byte for byte with the one ffmpeg puts into an MP4 file.
 */
#include <gtest/gtest.h>

#include "rtc/common_video/bit_reader.h"
#include "rtc/common_video/h264_sps.h"
#include "rtc/common_video/hevc_parameter_sets.h"
#include "rtc/common_video/tests/streams.h"
#include "rtc/common_video/video_parser.h"

namespace mistra::video::test {
namespace {

// Flattens the units into pairs of type and bytes, because a list of unique_ptr would compare
// addresses.
std::vector<std::pair<int32_t, Bytes>> Split(VideoParser& parser, const Bytes& data) {
  std::vector<std::pair<int32_t, Bytes>> units;
  for (const auto& unit : parser.DoParse(data.data(), data.size())) {
    units.emplace_back(unit->type, Bytes(unit->data.begin(), unit->data.end()));
  }
  return units;
}

// The last unit of the first frame keeps its inner 00 00 01, as a 3-byte start code does not
// split.
TEST(VideoParser, SplitsAnnexBOnFourByteStartCodesOnly) {
  VideoAVCParser parser;
  const Bytes frame = {0, 0, 0, 1, 0x67, 1, 2, 0, 0, 0, 1, 0x68, 3, 0, 0, 0, 1, 0, 0, 0, 1, 0x65, 0, 0, 1, 4};
  const std::vector<std::pair<int32_t, Bytes>> expected = {
      {VideoParser::NalUnit::kSps, {0x67, 1, 2}},
      {VideoParser::NalUnit::kPps, {0x68, 3}},
      {VideoParser::NalUnit::kOther, {0x65, 0, 0, 1, 4}},  // Two start codes in a row give no empty unit.
  };
  EXPECT_EQ(Split(parser, frame), expected);

  VideoHEVCParser hevc;
  // The six type bits of 0x40, 0x42, 0x44 and 0x26 are 32, 33, 34 and 19, which map to VPS, SPS,
  // PPS and other.
  const Bytes hevc_frame = {0, 0, 0, 1, 0x40, 1, 0, 0, 0, 1, 0x42, 1, 0, 0, 0, 1, 0x44, 1, 0, 0, 0, 1, 0x26, 1};
  std::vector<int32_t> types;
  for (const auto& [type, bytes] : Split(hevc, hevc_frame)) types.push_back(type);
  EXPECT_EQ(types, (std::vector<int32_t>{0, 1, 2, 3}));
}

// The parser keeps the field size between calls, so the order of the setter calls decides how each
// input is read.
TEST(VideoParser, ReadsLengthPrefixedUnitsWithTheStoredSize) {
  VideoAVCParser parser;
  // 00 00 01 is no Annex B start; with the default size of 4 it is a length field.
  const Bytes four = {0, 0, 0, 2, 0x65, 9, 0, 0, 0, 0, 0, 0, 0, 1, 0x41};
  // The zero length between the two units is stepped over and gives no entry.
  EXPECT_EQ(Split(parser, four), (std::vector<std::pair<int32_t, Bytes>>{{3, {0x65, 9}}, {3, {0x41}}}));

  // 3 is refused although a record stores that number for four-byte lengths; the earlier size
  // stays.
  EXPECT_FALSE(parser.SetAVCCNALULengthSizeMinusOne(3));
  EXPECT_EQ(parser.length_size(), 4);
  EXPECT_TRUE(parser.SetAVCCNALULengthSizeMinusOne(2));
  // The two-byte fields are 00 02, an empty 00 00 and 00 01.
  EXPECT_EQ(Split(parser, {0, 2, 0x67, 7, 0, 0, 0, 1, 0x68}),
            (std::vector<std::pair<int32_t, Bytes>>{{1, {0x67, 7}}, {2, {0x68}}}));
  EXPECT_TRUE(parser.SetAVCCNALULengthSizeMinusOne(1));
  // A length that runs past the data is cut at its end.
  EXPECT_EQ(Split(parser, {5, 0x65, 1}), (std::vector<std::pair<int32_t, Bytes>>{{3, {0x65, 1}}}));
}

TEST(BitReader, ReadsExpGolombAndStopsAtTheEnd) {
  const uint8_t bits[] = {0b1010'0110, 0b0101'0000};  // ue 0, ue 1, ue 2, se -2, then zeros
  uint32_t position = 0;
  EXPECT_EQ(Ue(bits, 2, position), 0u);
  EXPECT_EQ(Ue(bits, 2, position), 1u);
  EXPECT_EQ(Ue(bits, 2, position), 2u);
  // The codes so far are 1, 010 and 011, and this one is 00101. That is unsigned 4, and even codes
  // map to minus their half.
  EXPECT_EQ(Se(bits, 2, position), -2);
  position = 16;
  // Reading at the end yields 0 and still moves the position on by one.
  EXPECT_EQ(Ue(bits, 2, position), 0u);
  EXPECT_EQ(position, 17u);
  position = 9;
  // Bit 9 is the second bit of the second byte. The remaining bits 1010000 come back as they are,
  // not shifted up to a width of eight.
  EXPECT_EQ(u(8, bits, position, 2), 0b101'0000u);  // Only the seven bits that are there.
  EXPECT_EQ(position, 16u);
}

// The rule is narrower than that of SeiCodec::RemoveEmulationPreventionByte, which would drop the
// 3 in the last three cases too.
TEST(BitReader, RemovesEmulationPrevention) {
  const std::pair<Bytes, Bytes> kCases[] = {
      {{0, 0, 3, 0, 0, 3, 1}, {0, 0, 0, 0, 1}},
      {{0, 0, 3, 4}, {0, 0, 3, 4}},
      {{9, 0, 0, 3}, {9, 0, 0, 3}},  // In the last three bytes.
      {{0, 0, 3}, {0, 0, 3}},
  };
  for (auto [input, expected] : kCases) {
    uint32_t length = input.size();
    // The length is passed by reference and comes back shortened; the vector itself has to be
    // resized to match.
    de_emulation_prevention(input.data(), length);
    input.resize(length);
    EXPECT_EQ(input, expected);
  }
}

TEST(H264Sps, GivesTheSizeAndRateOfAnEncodedStream) {
  const auto units = UnitsOf(EncodedStream("libx264", 1280, 720, 1));
  const auto sps = std::find_if(units.begin(), units.end(), [](const Bytes& u) { return (u[0] & 0x1F) == 7; });
  ASSERT_NE(sps, units.end());
  Bytes copy = *sps;
  int32_t width = 0, height = 0, fps = -1;
  ASSERT_TRUE(h264_decode_sps(copy.data(), copy.size(), width, height, fps));
  EXPECT_EQ(width, 1280);
  EXPECT_EQ(height, 720);
  // EncodedStream asks for a test pattern at rate 25.
  EXPECT_EQ(fps, 25);

  // Whole macroblocks: 360 lines are coded as 368.
  const auto small = UnitsOf(EncodedStream("libx264", 640, 360, 1));
  copy = *std::find_if(small.begin(), small.end(), [](const Bytes& u) { return (u[0] & 0x1F) == 7; });
  ASSERT_TRUE(h264_decode_sps(copy.data(), copy.size(), width, height, fps));
  // 360 / 16 is 22.5, so the picture takes 23 macroblock rows, and 23 * 16 = 368. The cropping
  // back to 360 is not applied.
  EXPECT_EQ(height, 368);

  Bytes pps = {0x68, 0xEE, 0x3C, 0x80};
  // The 7 is a marker: a unit of another type must leave the size outputs untouched.
  width = height = 7;
  EXPECT_FALSE(h264_decode_sps(pps.data(), pps.size(), width, height, fps));
  EXPECT_EQ(width, 7);
  EXPECT_EQ(height, 7);
}

TEST(H264Sps, BuildsTheAvcRecord) {
  const Bytes sps = {0x67, 0x42, 0xC0, 0x1F, 0xDA, 0x01, 0x40, 0x16, 0xE8};  // Baseline, no timing information.
  const Bytes pps = {0x68, 0xCE, 0x3C, 0x80};
  std::vector<uint8_t> record;
  int32_t width = 0, height = 0, fps = -1;
  ASSERT_EQ(h264_parse_sps_pps(sps.data(), sps.size(), pps.data(), pps.size(), width, height, fps, record), 0);
  // Bytes 1 to 3 repeat the profile, constraint and level bytes of the SPS. 0xFF announces
  // four-byte length fields, 0xE1 one SPS, and 0, 9 is its big-endian length.
  Bytes expected = {1, 0x42, 0xC0, 0x1F, 0xFF, 0xE1, 0, 9};
  expected.insert(expected.end(), sps.begin(), sps.end());
  expected.insert(expected.end(), {1, 0, 4});
  expected.insert(expected.end(), pps.begin(), pps.end());
  EXPECT_EQ(record, expected);
  EXPECT_EQ(fps, 0);
  // A zero length with a valid pointer and a null pointer with a nonzero length each count as a
  // missing set.
  EXPECT_EQ(h264_parse_sps_pps(sps.data(), 0, pps.data(), pps.size(), width, height, fps, record), -1);
  EXPECT_EQ(h264_parse_sps_pps(sps.data(), sps.size(), nullptr, 4, width, height, fps, record), -1);
}

TEST(HevcParameterSets, BuildTheRecordThatFfmpegWrites) {
  const Bytes stream = EncodedStream("libx265", 1920, 1080, 2);
  const auto units = UnitsOf(stream);
  std::map<int, Bytes> sets;
  for (const auto& unit : units) {
    const int type = (unit[0] >> 1) & 0x3F;
    // Types 32 to 34 are VPS, SPS and PPS; the first of each is kept, so a repeat later in the
    // stream changes nothing.
    if (type >= 32 && type <= 34 && !sets.count(type)) sets[type] = unit;
  }
  ASSERT_EQ(sets.size(), 3u);
  SpsInfo info;
  std::vector<uint8_t> record;
  ASSERT_EQ(hevc_parse_vps_sps_pps(sets[32].data(), sets[32].size(), sets[33].data(), sets[33].size(), sets[34].data(),
                                   sets[34].size(), info, record),
            0);
  EXPECT_EQ(info.width, 1920);
  EXPECT_EQ(info.height, 1080);  // Coded as 1088 with a conformance window.
  // The 38 bytes are a 23-byte header plus, for each of the three sets, one type byte, a two-byte
  // count and a two-byte length.
  EXPECT_EQ(record.size(), 38 + sets[32].size() + sets[33].size() + sets[34].size());
  EXPECT_EQ(record, Mp4Box(stream, "hevc", "hvcC"));

  SpsInfo decoder_info;
  EXPECT_EQ(h265_parse_sps_for_decoder(sets[33].data(), sets[33].size(), decoder_info), 0);
  EXPECT_EQ(decoder_info.width, 1920);
  EXPECT_EQ(decoder_info.height, 1080);
  EXPECT_EQ(h265_parse_sps_for_decoder(nullptr, 0, decoder_info), -1);
  EXPECT_EQ(hevc_parse_vps_sps_pps(sets[32].data(), 0, sets[33].data(), sets[33].size(), sets[34].data(),
                                   sets[34].size(), info, record),
            -1);
}

TEST(HevcParameterSets, FindsTheParameterSetsOfAnAnnexBBuffer) {
  const Bytes buffer = {0, 0, 0, 1, 0x40, 1, 7, 0, 0, 1, 0x42, 1, 8, 9, 0, 0, 0, 1, 0x44, 1, 0, 0, 1, 0x26, 1, 5};
  int32_t sps_offset, sps_size, vps_offset, vps_size, pps_offset, pps_size;
  EXPECT_TRUE(h265_search_vps_sps_pps(buffer.data(), buffer.size(), sps_offset, sps_size, vps_offset, vps_size,
                                      pps_offset, pps_size));
  // The SPS starts at 10 and ends before the 4-byte start code at 14, so its size is 4 and the
  // extra zero of that code is not counted.
  EXPECT_EQ(std::vector<int32_t>({vps_offset, vps_size, sps_offset, sps_size, pps_offset, pps_size}),
            std::vector<int32_t>({4, 3, 10, 4, 18, 2}));

  const Bytes open_end = {0, 0, 1, 0x42, 1, 2};
  // One set is enough for a true result, so callers have to look at the offsets of the others.
  EXPECT_TRUE(h265_search_vps_sps_pps(open_end.data(), open_end.size(), sps_offset, sps_size, vps_offset, vps_size,
                                      pps_offset, pps_size));
  EXPECT_EQ(sps_offset, 3);
  EXPECT_EQ(sps_size, -1);
  EXPECT_EQ(vps_offset, -1);
}

}  // namespace
}  // namespace mistra::video::test
