/*
 * Drives whole receive streams through Call with made-up packets and a test clock, and checks what
 * reaches the sinks and what is sent back. The fixture sets up one H.264 video stream; the HEVC
 * and audio tests build their own. Packets go in through DeliverPacket, advancing the clock gives
 * timed work such as loss requests a chance to run, frames collect in Frames, and outgoing RTCP is
 * parsed and counted in Feedback. Losses are made by not delivering chosen packets.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/rtp/call.h"
#include "platform/rtp/tests/test_media.h"
#include "platform/task/test_clock.h"

using namespace std::chrono_literals;
using namespace platform::rtp;
using rtp_test::Bytes;

namespace {

constexpr uint32_t kVideoSsrc = 1111, kFecSsrc = 2222, kAudioSsrc = 3333;
constexpr uint8_t kH264 = 127, kFec = 109, kAac = 122;

// Keeps what the receiver sends back, read as RTCP.
class Feedback : public Transport {
 public:
  bool SendRtp(const uint8_t*, size_t) override { return true; }
  bool SendRtcp(const uint8_t* data, size_t length) override {
    const rtcp::Compound compound = rtcp::Parse({data, length});
    // Every RTCP packet a stream sends in these tests is checked here for being well formed,
    // besides what each test asserts.
    EXPECT_TRUE(compound.valid);
    for (const auto& nack : compound.nacks)
      nacked.insert(nacked.end(), nack.sequence_numbers.begin(), nack.sequence_numbers.end());
    plis += compound.plis.size();
    // The raw bytes are copied for the test that looks into report blocks directly.
    packets.emplace_back(data, data + length);
    return true;
  }
  std::vector<uint16_t> nacked;
  size_t plis = 0;
  std::vector<Bytes> packets;
};

// One object plays video sink, audio sink and observer, so a test can compare the frames handed on
// with the recoveries and loss requests reported along the way.
class Frames : public VideoFrameSink, public AudioFrameSink, public PacketObserver {
 public:
  void OnFrame(EncodedVideoFrame frame) override { video.push_back(std::move(frame)); }
  void OnAudioFrame(EncodedAudioFrame frame) override { audio.push_back(std::move(frame)); }
  // Adds one for a rebuilt packet and nothing for a received one.
  void OnRtpPacket(uint16_t, bool recovered) override { recovered_seen += recovered; }
  void OnNack(const std::vector<uint16_t>& numbers) override { nacks_seen += numbers.size(); }
  std::vector<EncodedVideoFrame> video;
  std::vector<EncodedAudioFrame> audio;
  int recovered_seen = 0;
  size_t nacks_seen = 0;
};

class ReceiveStreamTest : public testing::Test {
 protected:
  void SetUp() override {
    VideoReceiveStream::Config config;
    config.rtp = {.remote_ssrc = kVideoSsrc,
                  .local_ssrc = 1,
                  .transport_cc = false,
                  .rtcp_xr_rrtr = true,
                  .nack_history = 5000ms,
                  .extensions = {},
                  .rtcp_send_transport = &feedback,
                  .observer = &frames};
    config.codecs = {{.payload_type = kH264, .name = "H264", .clock_rate = 90000}};
    video = call.CreateVideoReceiveStream(config);
    video->SetVideoSink(&frames);
    video->Start();
  }

  void Deliver(const Bytes& packet) {
    // The arrival is the current task time, so packets delivered without advancing the clock in
    // between share one arrival time.
    EXPECT_EQ(call.DeliverPacket(MediaType::kVideo, packet, platform::task::NowUs()), Call::DeliveryStatus::kOk);
  }
  // Each frame's packets 33 ms apart, with the given ones left out.
  std::vector<Bytes> Send(const std::vector<rtp_test::TestFrame>& source, const std::set<size_t>& dropped = {}) {
    std::vector<Bytes> all;
    for (const auto& frame : source) {
      for (const Bytes& packet : packetizer.Packetize(frame)) {
        // The index counts packets over the whole call, not within a frame. Dropped packets still
        // go into the returned list, so indexes into it match those in the set.
        if (!dropped.contains(all.size())) Deliver(packet);
        all.push_back(packet);
      }
      clock.Advance(33ms);
    }
    return all;
  }
  // Compares the frames that came out with the source from the given index on. The loop covers
  // only frames that did come out, so callers also compare the number of frames.
  void ExpectDelivered(const std::vector<rtp_test::TestFrame>& source, size_t from = 0) {
    ASSERT_LE(frames.video.size() + from, source.size() + from);
    for (size_t i = 0; i < frames.video.size(); ++i) {
      EXPECT_EQ(frames.video[i].data, source[from + i].AnnexB()) << i;
      EXPECT_EQ(frames.video[i].key, source[from + i].key);
      // Frame indexes start at 1.
      EXPECT_EQ(frames.video[i].frame_index, static_cast<int64_t>(i + 1));
    }
  }

  platform::task::TestClock clock;
  Feedback feedback;
  Frames frames;
  Call call;
  VideoReceiveStream* video = nullptr;
  rtp_test::H264Packetizer packetizer{kVideoSsrc, kH264};
};

}  // namespace

TEST_F(ReceiveStreamTest, FramesComeOutWholeAndInOrderAcrossTheSequenceWrap) {
  const auto source = rtp_test::Gop(1000, 30, 3);
  auto packets = Send(source);
  ASSERT_GT(packets.size(), 36u);  // Enough to wrap at 65535.
  ExpectDelivered(source);
  EXPECT_EQ(frames.video.size(), source.size());
  // The second frame is 3000 ticks after the first, and 90 ticks make a millisecond: 4000 / 90 is
  // 44 after integer division.
  EXPECT_EQ(frames.video[1].dts_ms, (1000 + 3000) / 90);
  EXPECT_TRUE(feedback.nacked.empty());
}

TEST_F(ReceiveStreamTest, ReorderedPacketsAndRetransmissionsRepairTheStream) {
  const auto source = rtp_test::Gop(0, 10, 5);
  std::vector<Bytes> all;
  for (const auto& frame : source) {
    auto packets = packetizer.Packetize(frame);
    // The first frame keeps its order, so the stream starts with the packet that opens the key
    // frame.
    if (!all.empty()) std::reverse(packets.begin(), packets.end());  // Within each frame after the first.
    all.insert(all.end(), packets.begin(), packets.end());
  }
  // A packet of the key frame goes missing; it comes back when asked for.
  const Bytes lost = all[2];
  // The clock stands still during this loop, so the gap is not yet old when the last packet
  // arrives.
  for (size_t i = 0; i < all.size(); ++i) {
    if (i != 2) Deliver(all[i]);
  }
  clock.Advance(50ms);
  ASSERT_FALSE(feedback.nacked.empty());
  // Bytes 2 and 3 of an RTP header hold the sequence number, high byte first.
  EXPECT_EQ(feedback.nacked.front(), static_cast<uint16_t>(lost[2] << 8 | lost[3]));
  EXPECT_GT(frames.nacks_seen, 0u);
  EXPECT_TRUE(frames.video.empty());  // The key frame waits for its packet.
  Deliver(lost);
  // The late packet releases the key frame and the frames that were waiting behind it.
  ExpectDelivered(source);
  EXPECT_EQ(frames.video.size(), source.size());
}

TEST_F(ReceiveStreamTest, LossBeyondRepairAsksForAKeyFrameAndHandsOnNothingBrokenMeanwhile) {
  const auto first = rtp_test::Gop(0, 10, 5);
  const auto packets = Send(first, {6});  // Inside the second frame.
  // Long enough for the receiver to give up on the packet and ask for a key frame instead.
  clock.Advance(3s);                      // Every request goes unanswered.
  EXPECT_GT(feedback.plis, 0u);
  ASSERT_EQ(frames.video.size(), 1u);  // Only the key frame before the loss.
  const auto second = rtp_test::Gop(30000, 5, 9);
  Send(second);
  // One frame from before the loss and the five of the second group. The frames after the gap in
  // the first group depend on the broken one and must not appear.
  ASSERT_EQ(frames.video.size(), 6u);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(frames.video[i + 1].data, second[i].AnnexB());
    // The index counts frames handed on, so it runs on without a gap: the first frame of the
    // second group has index 2.
    EXPECT_EQ(frames.video[i + 1].frame_index, static_cast<int64_t>(i + 2));
  }
  EXPECT_EQ(frames.video[1].gop_index, 2);
}

TEST(HevcReceiveStreamTest, HevcFramesComeOutWholeFromAggregationAndFragmentationUnits) {
  platform::task::TestClock clock;
  Feedback feedback;
  Frames frames;
  Call call;
  VideoReceiveStream::Config config;
  // No observer is set here, unlike in the fixture, and the payload type 104 has to match the
  // codec entry below.
  config.rtp = {.remote_ssrc = kVideoSsrc, .local_ssrc = 1, .nack_history = 5000ms, .rtcp_send_transport = &feedback};
  config.codecs = {{.payload_type = 104, .name = "H265", .clock_rate = 90000}};
  VideoReceiveStream* video = call.CreateVideoReceiveStream(config);
  video->SetVideoSink(&frames);
  video->Start();
  const auto source = rtp_test::HevcGop(0, 8, 4);
  uint16_t sequence = 100;
  for (const auto& frame : source) {
    for (const Bytes& packet : rtp_test::PacketizeHevc(frame, kVideoSsrc, 104, sequence)) {
      call.DeliverPacket(MediaType::kVideo, packet, platform::task::NowUs());
    }
    clock.Advance(33ms);
  }
  // An assertion that ends the test, because the loop below indexes both lists up to the source's
  // size.
  ASSERT_EQ(frames.video.size(), source.size());
  for (size_t i = 0; i < source.size(); ++i) {
    EXPECT_EQ(frames.video[i].data, source[i].AnnexB()) << i;
    EXPECT_EQ(frames.video[i].codec, VideoCodecType::kH265);
    EXPECT_EQ(frames.video[i].key, i == 0);
  }
  // A clean stream that starts with a key frame must not cause a request for another.
  EXPECT_EQ(feedback.plis, 0u);
}

TEST_F(ReceiveStreamTest, FlexfecRebuildsALostPacket) {
  FlexfecReceiveStream::Config config{.payload_type = kFec,
                                      .remote_ssrc = kFecSsrc,
                                      .protected_media_ssrcs = {kVideoSsrc},
                                      .local_ssrc = 1,
                                      .media_type = MediaType::kVideo,
                                      .rtcp_send_transport = &feedback};
  ASSERT_TRUE(config.IsCompleteAndEnabled());
  // The repair stream has its own SSRC and is added to the video stream as a secondary sink. The
  // rebuilt packet is then counted by the video stream's observer.
  video->AddSecondarySink(call.CreateFlexfecReceiveStream(config));

  const auto source = rtp_test::Gop(0, 3, 11);
  std::vector<Bytes> media;
  for (const auto& frame : source) {
    auto packets = packetizer.Packetize(frame);
    media.insert(media.end(), packets.begin(), packets.end());
  }
  // The single repair packet below is made from the whole list, so the list has to stay short.
  ASSERT_LE(media.size(), 15u);
  for (size_t i = 0; i < media.size(); ++i) {
    if (i != 4) Deliver(media[i]);
  }
  // Moves time on before the repair packet comes, so that its arrival can be told from that of the
  // media packets.
  clock.Advance(40ms);
  Deliver(rtp_test::FlexfecPacket(media, kFecSsrc, kVideoSsrc, kFec, 7));
  EXPECT_EQ(frames.recovered_seen, 1);
  // A rebuilt packet arrived with its repair packet, so the frame it completes is no older than that.
  ASSERT_FALSE(frames.video.empty());
  EXPECT_EQ(frames.video[0].arrival, platform::task::Now());  // The key frame, which lost its last packet.
  ExpectDelivered(source);
  EXPECT_EQ(frames.video.size(), source.size());
}

TEST_F(ReceiveStreamTest, ReportsCarryTheReferenceTimeAndUnknownSsrcsAreRefused) {
  Send(rtp_test::Gop(0, 3, 1));
  // Gives the stream time to send its periodic reports, which are not triggered by a packet.
  clock.Advance(1100ms);
  bool rrtr = false, report = false;
  for (const Bytes& packet : feedback.packets) {
    // One datagram can hold several RTCP packets. The length field is in 32-bit words minus one,
    // so a value of 7 steps (7 + 1) * 4 = 32 bytes.
    for (size_t at = 0; at + 4 <= packet.size(); at += (size_t(packet[at + 2] << 8 | packet[at + 3]) + 1) * 4) {
      report |= packet[at + 1] == 201;
      // Type 201 is a receiver report and 207 an extended report. Its first block starts at byte
      // 8, after the header and the sender's SSRC, and block type 4 is the receiver reference time
      // that the fixture's config turns on.
      rrtr |= packet[at + 1] == 207 && packet[at + 8] == 4;
    }
  }
  EXPECT_TRUE(report);
  EXPECT_TRUE(rrtr);
  // The packet is well formed, but no stream was created for SSRC 42.
  EXPECT_EQ(call.DeliverPacket(MediaType::kVideo, rtp_test::RtpHeader(kH264, true, 1, 1, 42), -1),
            Call::DeliveryStatus::kUnknownSsrc);
  // Three bytes are too short for any RTP header, so this is a packet error and not an unknown
  // SSRC.
  EXPECT_EQ(call.DeliverPacket(MediaType::kVideo, Bytes{1, 2, 3}, -1), Call::DeliveryStatus::kPacketError);
}

TEST(AudioReceiveStreamTest, AdtsFramesComeOutRawAfterTheirConfigAndGapsAreSkipped) {
  platform::task::TestClock clock;
  Feedback feedback;
  Frames frames;
  Call call;
  AudioReceiveStream::Config config;
  config.rtp = {.remote_ssrc = kAudioSsrc,
                .local_ssrc = 0xFA17FA17,
                .nack_history = 5000ms,
                .rtcp_send_transport = &feedback,
                .observer = &frames};
  config.decoders[kAac] = {"MP4A-ADTS", 48000, 2, {}};
  AudioReceiveStream* audio = call.CreateAudioReceiveStream(config);
  audio->SetSink(&frames);
  audio->Start();

  auto packet = [&](uint16_t sequence, int frequency_index) {
    // The timestamp grows by 1024 for each sequence number, the samples per channel in an AAC
    // frame: packet 3 has 3072.
    Bytes bytes = rtp_test::RtpHeader(kAac, true, sequence, sequence * 1024u, kAudioSsrc);
    // The last argument fills the frame with the sequence number, which lets the checks below tell
    // the frames apart by their first byte.
    const Bytes adts = rtp_test::AdtsFrame(2, frequency_index, 2, 100, static_cast<uint8_t>(sequence));
    bytes.insert(bytes.end(), adts.begin(), adts.end());
    return bytes;
  };
  // 3 comes before 2, so the stream has to put them back in order.
  for (uint16_t sequence : {1, 3, 2, 4}) call.DeliverPacket(MediaType::kAudio, packet(sequence, 3), -1);
  call.DeliverPacket(MediaType::kAudio, packet(6, 4), -1);  // 5 is never sent; the rate changes.
  // Time for the missing packet to be asked for and given up, after which 6 can come out.
  clock.Advance(3s);

  // Five frames and two configs, one at the start and one where the rate changes.
  ASSERT_EQ(frames.audio.size(), 7u);
  EXPECT_TRUE(frames.audio[0].sequence_header);
  // The bits are 00010 for the object type, 0011 for frequency index 3, 0010 for two channels and
  // three zero bits, together 0x11 0x90.
  EXPECT_EQ(frames.audio[0].data, (Bytes{0x11, 0x90}));  // AAC LC, 48 kHz, stereo.
  for (size_t i = 1; i <= 4; ++i) {
    EXPECT_FALSE(frames.audio[i].sequence_header);
    EXPECT_EQ(frames.audio[i].sequence_number, i);
    // Only the raw frame is left, so the ADTS header is gone.
    EXPECT_EQ(frames.audio[i].data.size(), 100u);
    EXPECT_EQ(frames.audio[i].data[0], static_cast<uint8_t>(i));
  }
  EXPECT_TRUE(frames.audio[5].sequence_header);
  // Frequency index 4 stands for 44100 Hz.
  EXPECT_EQ(frames.audio[5].sample_rate, 44100);
  EXPECT_EQ(frames.audio[6].sequence_number, 6);
  // Ids count packets, the lost one too; a header has the id of the frame it comes with.
  std::vector<int64_t> ids;
  for (const auto& frame : frames.audio) ids.push_back(frame.frame_id);
  EXPECT_EQ(ids, (std::vector<int64_t>{1, 1, 2, 3, 4, 6, 6}));
  // The lost packet was asked for before it was skipped.
  EXPECT_NE(std::ranges::find(feedback.nacked, 5), feedback.nacked.end());
}
