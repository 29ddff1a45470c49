/*
 * Sends frames through the real packetizer and depacketizer, with a plain list of packets between
 * them that the tests shuffle, thin out, repeat or damage. The checks pin the bytes of the heads,
 * the packet counts, the recovery from parity and the dropping of broken or stale slices. The SEI
 * codec and the SPS parser are tested apart, on short byte strings.
 */
#include <gtest/gtest.h>

#include "platform/base/encoding.h"
#include "platform/task/test_clock.h"
#include "rtc/wavo/video/h264_sps_parser.h"
#include "rtc/wavo/video/sei_codec.h"
#include "rtc/wavo/video/tests/video_link.h"

namespace wavo::test {
namespace {

using namespace std::chrono_literals;

// The six bytes 010203040201 that the first test finds at 37 come before the slice head: 37 + 6 =
// 43.
constexpr size_t kSliceHeadOffset = 43;

std::string Hex(ByteSpan bytes) { return platform::HexEncode(bytes); }

class VideoPacketsTest : public testing::Test {
 protected:
  // A packet that does not parse and one that completes nothing both add nothing here.
  std::vector<VideoFrame> Deliver(const std::vector<CopyOnWriteBuffer>& packets) {
    std::vector<VideoFrame> frames;
    for (const CopyOnWriteBuffer& packet : packets) {
      if (auto frame = receiver.Assemble(packet)) frames.push_back(*frame);
    }
    return frames;
  }

  // Declared before the receiver, whose jitter buffer starts a timer as it is built, and so also
  // destroyed after it.
  task::TestClock clock;
  VideoSender sender;
  VideoReceiver receiver;
};

TEST_F(VideoPacketsTest, WritesTheHeadsAsPeersReadThem) {
  // At 1231 bytes the frame just needs a second packet. Its slice head 0002000b0307 therefore
  // reads: packet index 0, raw count 2, parity count 0, the item count plus its base, frame index
  // 3, GOP index 7.
  auto frame = MakeFrame(7, 3, 0x01020304, 1231);
  frame->rotation = mistra::video::VideoRotation::k270;
  frame->profile = mistra::video::VideoProfile::kMainRps;
  const auto packets = sender.Send(*frame);
  EXPECT_EQ(Hex(packets.at(0).SubBuffer(37, 32)),
            "010203040201"
            "0002000b0307"
            "04040100"
            "02030c0c"
            "030400000001"
            "100400000001");

  const VideoFrame received = Deliver(packets).at(0);
  EXPECT_EQ(std::tie(received.pts, received.gop_index, received.frame_index, received.ref_frame_index,
                     received.rotation, received.profile, received.frame_type),
            std::tie(frame->pts, frame->gop_index, frame->frame_index, frame->ref_frame_index, frame->rotation,
                     frame->profile, frame->frame_type));
}

TEST_F(VideoPacketsTest, SurvivesShufflingAndAsManyLossesAsItHasParity) {
  struct Case {
    size_t size, ratio, raw, fec;
  };
  std::mt19937 random;
  for (const auto [size, ratio, raw, fec] : {Case{1, 0, 1, 0},
                                             {1230, 0, 1, 0},
                                             {1231, 0, 2, 0},
                                             {1, 100, 1, 1},
                                             {2000, 20, 5, 1},
                                             {8000, 50, 7, 4},
                                             {128000, 100, 103, 103},
                                             {300001, 0, 243, 0}}) {
    SCOPED_TRACE(size);
    sender.packetizer.SetFecRatio(ratio, 0);
    // The time stamp differs from case to case, so the shared receiver does not take a frame for
    // one it remembers.
    const auto frame = MakeFrame(1, 0, size + ratio, size);
    auto packets = sender.Send(*frame);
    ASSERT_EQ(packets.size(), raw + fec);
    EXPECT_LE(packets[0].size(), 1300u);

    // The first packet, which holds the frame head, is always among the lost.
    std::shuffle(packets.begin() + 1, packets.end(), random);
    // With 7 raw and 4 parity packets, 4 of the 11 go and 7 stay, just as many as the slice has
    // raw ones.
    packets.erase(packets.begin(), packets.begin() + fec);
    const CopyOnWriteBuffer last = packets.back();
    // One needed packet is held back. A repeat of another must not count in its place, and a lone
    // packet is replaced by an empty one, which must not parse.
    packets.back() = packets.size() > 1 ? packets.front() : CopyOnWriteBuffer();
    EXPECT_TRUE(Deliver(packets).empty());
    // The first copy completes the frame; the second meets a slice that is only remembered and
    // yields nothing.
    const auto frames = Deliver({last, last});
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_TRUE(frames[0].data == frame->data);
    if (fec > 0) {
      EXPECT_EQ(receiver.recovered.at(0), frames[0].header_tag);
    }
  }
  EXPECT_TRUE(sender.Send(VideoFrame()).empty());
}

TEST_F(VideoPacketsTest, AFailedRecoveryLeavesTheSliceOpenForRetransmission) {
  // Longer than the coder takes.
  RsFec coder(false);
  PacketGroup group({}, {.raw_count = 2, .fec_count = 2, .packet_length = 2049}, {}, {}, &coder);
  const CopyOnWriteBuffer data(std::string(2049, 0));
  group.AddPacket(udt::UdtPacketType::kRaw, 0, 1, data);
  group.AddPacket(udt::UdtPacketType::kFec, 0, 1, data);
  // One raw and one parity packet would be enough for two raw ones, but the coder refuses the
  // length. The group must then still take the missing raw packet, which completes it without the
  // coder.
  EXPECT_FALSE(group.GetFrame());
  group.AddPacket(udt::UdtPacketType::kRaw, 1, 2, data);
  EXPECT_TRUE(group.GetFrame());
}

TEST_F(VideoPacketsTest, DropsBrokenHeadsAndForgetsStaleSlices) {
  // The raw count, an item's length twice, the frame head's length, the padding.
  const std::pair<size_t, uint8_t> damages[] = {{1, 0}, {6, 0}, {6, 255}, {13, 255}, {16, 0x80}};
  for (const auto& [offset, value] : damages) {
    auto packets = sender.Send(*MakeFrame(1, 0, offset + value));
    packets[0].MutableData()[kSliceHeadOffset + offset] = value;
    EXPECT_TRUE(Deliver(packets).empty()) << offset;
  }

  const auto halves = sender.Send(*MakeFrame(1, 1, 1000, 2000));
  Deliver({halves[0]});
  // Exactly five seconds already counts as stale. The second half then opens a new slice, which
  // the first half, sent again, completes.
  clock.Advance(5s);
  receiver.depacketizer.CleanupObsoleteCache();
  EXPECT_TRUE(Deliver({halves[1]}).empty());
  EXPECT_EQ(Deliver({halves[0]}).size(), 1u);
}

TEST(SeiCodec, EscapesAndSizesItsPayload) {
  // The escaped form gains a 03 after each pair of zeros that a byte of 3 or less follows, so
  // 000001 becomes 00000301. The size byte stays 07, the length before escaping.
  const CopyOnWriteBuffer zeros(std::string_view("\0\0\1\0\0\0\3", 7));
  EXPECT_EQ(Hex(SeiCodec::Encode(zeros, 243, SeiCodec::Type::kH264).data), "0000000106f30700000301000003000380");
  // A size is written as ff bytes and a last byte below 255, so 255 becomes ff00.
  const CopyOnWriteBuffer long_one(std::string(255, 'a'));
  EXPECT_TRUE(Hex(SeiCodec::Encode(long_one, 5, SeiCodec::Type::kHevc).data).starts_with("000000014e0105ff0061"));

  for (const auto type : {SeiCodec::Type::kH264, SeiCodec::Type::kHevc}) {
    for (const CopyOnWriteBuffer& payload : {zeros, long_one}) {
      const CopyOnWriteBuffer unit = SeiCodec::Encode(payload, 243, type).data.SubBuffer(4);
      EXPECT_EQ(Hex(SeiCodec::Decode(unit, type).data), Hex(payload));
      // A unit cut at any point must give the start of the payload, perhaps none of it, but no
      // foreign byte.
      for (size_t cut = 0; cut < unit.size(); ++cut) {
        EXPECT_TRUE(Hex(payload).starts_with(Hex(SeiCodec::Decode(unit.SubBuffer(0, cut), type).data)));
      }
    }
  }
}

TEST(H264SpsParser, ReadsWhatEncodersWriteAndKeepsItsSizeOtherwise) {
  const std::tuple<std::string, int, int> streams[] = {
      {"0000000167640028acd940780227e5c044000003000400000300c83c60c658", 1920, 1080},
      {"000000016742c01ed900a02ff97011000003000100000300320f162e48", 640, 360},
      {"0000000167640015acd94143360220000003002000000643e28532c0", 320, 192},
      {"0000000167640028acd9", 0, 0},
      {"0000000168ce3c80", 0, 0},
  };
  for (const auto& [hex, width, height] : streams) {
    const platform::Bytes bytes = *platform::HexDecode(hex);
    H264SpsParser parser;
    parser.Parse(bytes.data(), bytes.size());
    EXPECT_EQ(std::pair(parser.GetWidth(), parser.GetHeight()), std::pair(width, height)) << hex;
  }
}

}  // namespace
}  // namespace wavo::test
