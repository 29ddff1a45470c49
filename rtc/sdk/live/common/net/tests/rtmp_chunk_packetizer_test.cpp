#include "rtc/sdk/live/common/net/rtmp_chunk_packetizer.h"

#include <gtest/gtest.h>

#include <string>

#include "rtc/sdk/live/common/net/tests/media_fixture.h"
#include "tests/support/home.h"

namespace mistra::live {
namespace {

using namespace std::string_literals;

std::string Bytes(const RTMPChunkItem& item) { return std::string(item.data.begin(), item.data.end()); }

video::VideoFrame Frame(const std::string& annex_b, uint64_t dts,
                        video::VideoFrameType type = video::VideoFrameType::kP) {
  video::VideoFrame frame{CopyOnWriteBuffer(annex_b)};
  frame.dts = dts;
  frame.pts = dts;
  frame.frame_type = type;
  frame.width = 320;
  frame.height = 240;
  return frame;
}

std::string Nal(uint8_t header, size_t size) {
  return "\0\0\0\1"s + static_cast<char>(header) + std::string(size - 1, 'x');
}

// The parameter sets and first key frame of a stream that ffmpeg made, as an encoder hands them over.
struct KeyFrame {
  KeyFrame() {
    const auto tags = live_test::ReadFlvTags(live_test::MakeFlv(test_support::Home(), 0.2));
    for (const auto& tag : tags) {
      if (tag.type != 9) continue;
      if (tag.data[1] == 0) {
        record = tag.data.substr(5);
        const std::string& r = record;
        const size_t sps_size = static_cast<uint8_t>(r[6]) << 8 | static_cast<uint8_t>(r[7]);
        sps = r.substr(8, sps_size);
        const size_t at = 8 + sps_size + 1;
        pps = r.substr(at + 2, static_cast<uint8_t>(r[at]) << 8 | static_cast<uint8_t>(r[at + 1]));
      } else if (slice.empty()) {
        slice = tag.data.substr(5);  // The key frame's NAL units, length-prefixed.
      }
    }
  }
  std::string AnnexB(bool with_parameter_sets) const {
    std::string out = with_parameter_sets ? "\0\0\0\1"s + sps + "\0\0\0\1"s + pps : "";
    for (size_t at = 0; at + 4 <= slice.size();) {
      const size_t size = static_cast<uint8_t>(slice[at]) << 24 | static_cast<uint8_t>(slice[at + 1]) << 16 |
                          static_cast<uint8_t>(slice[at + 2]) << 8 | static_cast<uint8_t>(slice[at + 3]);
      out += "\0\0\0\1"s + slice.substr(at + 4, size);
      at += 4 + size;
    }
    return out;
  }

  std::string record, sps, pps, slice;
};

TEST(RtmpChunkPacketizer, AMessageIsCutIntoFramedChunks) {
  RTMPChunkPacketizer packetizer;
  packetizer.SetStreamID(1);
  const RTMPChunkList chunks = packetizer.SplitVideoFrame(Frame(Nal(0x41, 591), 1000));
  ASSERT_EQ(chunks.size(), 3u);
  const std::string first = Bytes(*chunks.front());
  EXPECT_EQ(first.substr(0, 12), "\x06\x00\x03\xE8\x00\x02\x58\x09\x01\x00\x00\x00"s);
  EXPECT_EQ(first.substr(12, 9), "\x27\x01\x00\x00\x00\x00\x00\x02\x4F"s);
  int index = 1;
  for (const auto& chunk : chunks) {
    EXPECT_EQ(chunk->chunk_index, index++);
    EXPECT_EQ(chunk->chunk_count, 3);
    EXPECT_EQ(chunk->type, kVideoFrame);
    EXPECT_EQ(chunk->timestamp, 1000u);
  }
  EXPECT_EQ(first.size(), 12 + 256u);
  EXPECT_EQ(Bytes(**std::next(chunks.begin())).substr(0, 1), "\xC6"s);
  EXPECT_EQ(chunks.back()->data.size(), 1 + 88u);

  packetizer.SetChunkSize(0);
  packetizer.SetChunkSize(-5);
  EXPECT_EQ(packetizer.SplitVideoFrame(Frame(Nal(0x41, 591), 2000)).size(), 3u);
}

TEST(RtmpChunkPacketizer, VideoTimesStrictlyIncrease) {
  RTMPChunkPacketizer packetizer;
  for (const auto& [dts, expected] : {std::pair{5000u, 5000u}, {5000u, 5001u}, {100u, 5002u}}) {
    const RTMPChunkList chunks = packetizer.SplitVideoFrame(Frame(Nal(0x41, 10), dts));
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks.front()->timestamp, expected) << dts;
  }
  packetizer.Reset();
  EXPECT_EQ(packetizer.GetVideoDts(100), 100u);
}

TEST(RtmpChunkPacketizer, ExtendedTimestampsGoIntoEveryChunk) {
  RTMPChunkPacketizer packetizer;
  const RTMPChunkList chunks = packetizer.SplitVideoFrame(Frame(Nal(0x41, 400), 16777216));
  ASSERT_EQ(chunks.size(), 2u);
  const std::string first = Bytes(*chunks.front());
  EXPECT_EQ(first.substr(1, 3), "\xFF\xFF\xFF"s);
  EXPECT_EQ(first.substr(12, 4), "\x01\x00\x00\x00"s);
  EXPECT_EQ(Bytes(*chunks.back()).substr(0, 5), "\xC6\x01\x00\x00\x00"s);
}

TEST(RtmpChunkPacketizer, KeyFramesCarryMetadataAndHeaderWhenTheParameterSetsChange) {
  const KeyFrame key;
  RTMPChunkPacketizer packetizer;
  std::map<std::string, std::string> metadata;
  for (char c = 'a'; c < 'a' + 15; ++c) metadata[std::string(1, c)] = "v";
  packetizer.SetMetaData(metadata);

  const RTMPChunkList first = packetizer.SplitVideoFrame(Frame(key.AnnexB(true), 40, video::VideoFrameType::kIdr));
  ASSERT_GE(first.size(), 3u);
  std::vector<RTMPChunkType> types;
  for (const auto& chunk : first) {
    if (chunk->chunk_index == 1) types.push_back(chunk->type);
    EXPECT_EQ(chunk->timestamp, 40u);
  }
  EXPECT_EQ(types, (std::vector<RTMPChunkType>{kVideoMetaData, kVideoSequenceHeader, kVideoKeyFrame}));
  const std::string metadata_bytes = Bytes(*first.front()).substr(12);
  EXPECT_NE(metadata_bytes.find("\x00\x01l\x02\x00\x01v"s), std::string::npos);
  EXPECT_EQ(metadata_bytes.find("\x00\x01m\x02"s), std::string::npos);  // Only the first 12 keys.
  EXPECT_NE(metadata_bytes.find("lumenark"), std::string::npos);
  const auto header = std::next(first.begin());
  // ffmpeg writes the same record, with the high profiles' chroma and bit-depth fields behind it.
  const std::string sequence_header = Bytes(**header).substr(12);
  EXPECT_EQ(sequence_header.substr(0, 5), "\x17\x00\x00\x00\x00"s);
  EXPECT_EQ(key.record.substr(0, sequence_header.size() - 5), sequence_header.substr(5));
  // The frame itself lost its parameter sets.
  EXPECT_EQ(Bytes(*first.back()).find(key.sps), std::string::npos);

  EXPECT_EQ(packetizer.SplitVideoFrame(Frame(key.AnnexB(true), 80, video::VideoFrameType::kIdr)).front()->type,
            kVideoKeyFrame);

  // New parameter sets in a predicted frame wait for the next key frame.
  const std::string changed_pps = "\0\0\0\1"s + key.pps + "\x80"s;
  EXPECT_EQ(packetizer.SplitVideoFrame(Frame(changed_pps + Nal(0x41, 10), 120)).front()->type, kVideoFrame);
  EXPECT_EQ(packetizer.SplitVideoFrame(Frame(key.AnnexB(false), 160, video::VideoFrameType::kIdr)).front()->type,
            kVideoMetaData);
}

TEST(RtmpChunkPacketizer, AudioAndMessagesHaveTheirOwnChunkStreams) {
  RTMPChunkPacketizer packetizer;
  LiveAudioFrame header;
  header.type = LiveAudioFrame::kSequenceHeader;
  header.frame = std::make_unique<audio::AudioFrame>(0, 44100, 1);
  header.frame->timestamp_ms = 20;
  const RTMPChunkList config = packetizer.SplitAudioFrame(header);
  ASSERT_EQ(config.size(), 1u);
  EXPECT_EQ(config.front()->type, kAudioSequenceHeader);
  EXPECT_EQ(Bytes(*config.front()), "\x05\x00\x00\x14\x00\x00\x04\x08\x00\x00\x00\x00\xAF\x00\x12\x08"s);

  LiveAudioFrame raw;
  raw.frame = std::make_unique<audio::AudioFrame>(0, 44100, 1);
  EXPECT_TRUE(packetizer.SplitAudioFrame(raw).empty());
  raw.frame->data = CopyOnWriteBuffer(std::string_view("aac"));
  const RTMPChunkList frame = packetizer.SplitAudioFrame(raw);
  ASSERT_EQ(frame.size(), 1u);
  EXPECT_EQ(Bytes(*frame.front()).substr(12),
            "\xAF\x01"
            "aac"s);

  packetizer.SetChunkSize(128);
  const RTMPChunkList message = packetizer.SplitMessage("caption", CopyOnWriteBuffer(std::string(300, 'c')));
  ASSERT_EQ(message.size(), 3u);
  EXPECT_EQ(message.front()->type, kMessage);
  EXPECT_EQ(Bytes(*message.front()).substr(0, 2), "\x00\x59"s);
  EXPECT_EQ(Bytes(*message.back()).substr(0, 2), "\xC0\x59"s);
  EXPECT_EQ(Bytes(*message.front()).substr(13, 17), "\x02\x00\x0D@setDataFrame\x02"s);
  EXPECT_TRUE(packetizer.SplitMessage("caption", CopyOnWriteBuffer(std::string(70000, 'c'))).empty());
}

}  // namespace
}  // namespace mistra::live
