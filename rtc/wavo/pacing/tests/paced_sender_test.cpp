#include "rtc/wavo/pacing/paced_sender.h"

#include <gtest/gtest.h>

#include "platform/task/test_clock.h"
#include "rtc/wavo/protocol/packet.h"
#include "rtc/wavo/records/environment.h"
#include "rtc/wavo/udt/udt_packetizer.h"

namespace wavo {
namespace {

using namespace std::chrono_literals;

// Its frames are one packet of 1000 bytes each.
class PacerTest : public testing::Test, PacedSender::Delegate {
 protected:
  void Start(TransportProtocol protocol, PacedSender::PacingType type = {}) {
    pacer = PacedSenderFactory::Create({protocol, type, this, "pacer"});
    pacer->Start();
  }
  int KbpsOver(std::chrono::milliseconds time) {
    sent = padded = 0;
    clock.Advance(time);
    return sent * 8 / time.count();
  }

  int32_t SendPacket(std::unique_ptr<udt::UdtPacket> packet) override {
    PacketExtInfo extension;
    ParseExtraPacketInfo(packet->data.SubBuffer(UdtPacketizer::kExtensionOffset, 6), &extension);
    stamp = *extension.ntp_time_low16;
    sent += packet->data.size();
    return packet->data.size();
  }
  uint32_t DropFrameIfNeeded(uint32_t target_bytes, uint32_t) override { return allowed = target_bytes; }
  uint32_t SendPadding(uint32_t bytes) override {
    padded += bytes;
    return bytes;
  }
  uint32_t EnqueuePacket() override {
    if (frames == 0) return 0;
    --frames;
    UdtPacketizer packet(956, 0, 6, true);
    packet.Start().SetUdtHeader(1, 1, 1, udt::kCommandMedia, 1, 1).SetUdtHeaderTlvNtpTimestamp(0).End();
    pacer->AddPacket(std::make_unique<udt::UdtPacket>(udt::UdtPacket{.data = packet.data()}));
    return packet.data().size();
  }
  std::optional<size_t> GetTransportSendCacheByte() override { return unwritten; }

  task::TestClock clock;
  std::unique_ptr<PacedSender> pacer;
  int frames = 100000;
  int sent = 0;
  int padded = 0;
  uint32_t allowed = 0;
  uint16_t stamp = 0;
  std::optional<size_t> unwritten;
};

TEST_F(PacerTest, UdpRateFollowsTheTargetAndAnOvershootingEncoder) {
  struct Case {
    PacedSender::PacingType type;
    uint32_t input_kbps, fec;
    bool weak;
    int kbps;
  };
  using enum PacedSender::PacingType;
  for (const Case& c : {Case{kCamera, 0, 0, false, 800},
                        {kCamera, 1000, 20, false, 1200},
                        {kCamera, 3000, 0, false, 1600},
                        {kSubStream, 3000, 0, false, 2000},
                        {kCamera, 3000, 0, true, 800}}) {
    Start(TransportProtocol::kUdp, c.type);
    pacer->SetConfig({800 * 1024, 600, 1, 0, c.fec, c.weak});
    pacer->SyncInputAndOutputBitrate(c.input_kbps, 500);
    EXPECT_NEAR(KbpsOver(2s), c.kbps, 5);
    EXPECT_EQ(padded, 0);
    EXPECT_EQ(stamp, static_cast<uint16_t>(GetNtpTime()));
  }
}

TEST_F(PacerTest, UdpRepaysRetransmissionsAndPadsWhenIdle) {
  Start(TransportProtocol::kUdp);
  pacer->OnArqSend(1000000);
  EXPECT_EQ(KbpsOver(200ms), 0);
  EXPECT_NEAR(allowed, 60000, 1000);
  EXPECT_NEAR(KbpsOver(1s), 800, 10);

  frames = 0;
  pacer->SyncInputAndOutputBitrate(0, 400);
  KbpsOver(1s);
  EXPECT_NEAR(padded, 50000, 2000);
}

TEST_F(PacerTest, TcpWaitsForTheConnection) {
  frames = 3;
  Start(TransportProtocol::kTcp);
  EXPECT_EQ(KbpsOver(100ms), 0);
  EXPECT_EQ(allowed, 100000u);

  unwritten = 50;
  pacer->SetConfig({.bitrate_bps = 2048000});
  EXPECT_EQ(KbpsOver(100ms), 0);
  EXPECT_EQ(allowed, 250000u - 1050);
  EXPECT_EQ(frames, 2);

  unwritten = 49;
  pacer->DrainIfNeeded();
  EXPECT_EQ(sent, 3000);
}

}  // namespace
}  // namespace wavo
