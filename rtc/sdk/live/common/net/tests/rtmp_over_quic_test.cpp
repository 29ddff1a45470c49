#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "rtc/mistra_base/log/log_setting.h"
#include "rtc/sdk/live/common/net/rtmp_channel.h"
#include "rtc/sdk/live/common/net/rtmp_chunk_packetizer.h"
#include "rtc/sdk/live/common/net/tests/channel_fixture.h"
#include "tests/service/quic/quic_front.h"

namespace mistra::live {
namespace {

// The channel reaches nginx through the QUIC front, over a link that loses 5% of the datagrams each way.
class RtmpChannelOverQuic : public RtmpChannelThroughNginx {
 protected:
  RtmpChannelOverQuic() : front_(service_.Use<service::QuicFront>()) {
    front_.SetTarget(nginx_.port());
    service::LinkConditions lossy;
    lossy.loss = 0.05;
    lossy.delay = std::chrono::milliseconds(10);
    front_.to_front().Set(lossy);
    front_.to_client().Set(lossy);
  }

  std::string QuicUrl(const std::string& stream) const {
    return "rtmp://127.0.0.1:" + std::to_string(front_.port()) + "/live/" + stream;
  }

  service::QuicFront& front_;
};

TEST_F(RtmpChannelOverQuic, PlaysWhatFfmpegPublishesAtFivePercentLoss) {
  ExpectSource(PlayFromFfmpeg("quic_play", QuicUrl("quic_play"), kChannelQuic));
  EXPECT_GE(front_.handshakes(), 1);
}

TEST_F(RtmpChannelOverQuic, PublishesWhatFfmpegPlaysAtFivePercentLoss) {
  const std::vector<ProbedPacket> played = PublishToFfmpeg("quic_publish", QuicUrl("quic_publish"), kChannelQuic);
  for (const char* type : {"video", "audio"}) {
    EXPECT_EQ(OfType(played, type, 0), OfType(expected_, type, kOffsetMs)) << type << "\n" << last_ffprobe_errors_;
  }
  EXPECT_GE(front_.handshakes(), 1);
}

TEST_F(RtmpChannelOverQuic, AWrongCertificateFailsTheConnectWithProofInvalid) {
  std::mutex mutex;
  std::string log;
  LogSetting::Initialize();
  LogSetting::SetLogCallback([&](const std::string& line, LogSetting::LogLevel) {
    const std::lock_guard lock(mutex);
    log += line;
  });
  front_.PresentCertificateFor("elsewhere.quillon.test");
  RTMPChannel channel;
  EXPECT_EQ(
      channel.Connect({.url = QuicUrl("refused"), .domain_url = nginx_.Url("refused"), .channel_type = kChannelQuic}),
      RTMPChannel::kConnectFailed);
  LogSetting::SetLogCallback(nullptr);
  LogSetting::Terminate();
  EXPECT_EQ(front_.handshakes(), 0);
  EXPECT_NE(log.find("quic connect failed. host: 127.0.0.1 port: " + std::to_string(front_.port()) + " result: 42"),
            std::string::npos);
}

TEST_F(RtmpChannelOverQuic, AThrottledLinkHoldsThePublisherBackAndShowsInItsEstimate) {
  const std::string url = nginx_.Url("throttled");
  RTMPChannel channel;
  ASSERT_EQ(
      channel.Connect({.url = QuicUrl("throttled"), .domain_url = url, .publish = 1, .channel_type = kChannelQuic}),
      RTMPChannel::kSuccess);
  service::LinkConditions throttled;
  throttled.bits_per_second = 1'000'000;
  throttled.queue_limit = std::chrono::milliseconds(200);
  front_.to_front().Set(throttled);
  channel.SetChunkSize(4096);
  RTMPChunkPacketizer packetizer;
  packetizer.SetChunkSize(4096);
  packetizer.SetStreamID(channel.GetStreamId());
  // Some 8 Mbit of data messages take 8 s at 1 Mbit/s, however fast they are handed over.
  const auto start = std::chrono::steady_clock::now();
  const std::string payload(4000, 'd');
  for (int i = 0; i < 270; ++i) {
    RTMPChunkList chunks = packetizer.SplitMessage("filler", CopyOnWriteBuffer(payload));
    ASSERT_FALSE(chunks.empty());
    for (auto& chunk : chunks) ASSERT_EQ(channel.SendChunk(std::move(chunk)), RTMPChannel::kSuccess);
  }
  EXPECT_GT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  int speed = 0;
  int in_flight = 0;
  channel.GetNetSpeedAndBytesInflight(&speed, &in_flight);
  EXPECT_GT(speed, 0);
  EXPECT_LT(speed, 1'000'000 / 8 * 2);
  front_.to_front().Set({});
  channel.Close();
}

}  // namespace
}  // namespace mistra::live
