/*
 * These tests pin down the bytes of a packet, the numbering of streams, the unwrapping of
 * counters, the store for retransmissions and the requests for lost packets. The history and ARQ
 * fixtures own a test clock, which the tests advance by hand, so that ages, rates and request
 * times come out exact or nearly so. Expected values follow from the constants in the code under
 * test, and a change to a limit there shows up here.
 */
#include <gtest/gtest.h>

#include "platform/base/encoding.h"
#include "platform/task/test_clock.h"
#include "rtc/wavo/udt/arq_receiver.h"
#include "rtc/wavo/udt/serial_number.h"
#include "rtc/wavo/udt/udt_packet_history.h"
#include "rtc/wavo/udt/udt_sequence_producer.h"

namespace wavo {
namespace {

using namespace std::chrono_literals;
using Sequences = std::vector<uint32_t>;
using enum udt::PacketPriority;

// The extension is one time stamp TLV of 6 bytes, so the length is 31 + 6 + 6 + 3 + 1 = 47, or
// 0x2f. Of 0x991234 only the low 16 bits, 1234, are written. Marking turns command 1009 (03f1)
// into 1013 (03f5), while the copy taken before keeps its bytes.
TEST(UdtPacketizer, WritesTheWorkedExampleAndMarksOnlyItsOwnCopy) {
  const uint8_t payload[] = {0xAA, 0xBB, 0xCC};
  UdtPacketizer packet(3, 8, UdtPacketizer::GetUdtV3ExtHeadLength(false, false), true);
  packet.Start().SetUdtHeader(1, 2, 3, udt::kCommandMedia, 5, 4).SetUdtHeaderTlvNtpTimestamp(0x991234);
  packet.SetControlHeader(100, StreamType::kAudio, 1).SetPayload(payload, 3).End();
  const CopyOnWriteBuffer sent = packet.data();
  UdtPacketizer::MarkArqFlag(&packet);

  const std::string rest = "00000000000000010000000200000003000000040006271300021234000000640101aabbcc08";
  EXPECT_EQ(platform::HexEncode(ByteSpan(sent)), "07002f0000000503f1" + rest);
  EXPECT_EQ(platform::HexEncode(ByteSpan(packet.data())), "07002f0000000503f5" + rest);
}

// The expected numbers fit an advance of 50 on both counters: raw goes from 1 to 51 and then
// yields 52, while FEC, not yet used, goes from 0 to 50 and yields 51.
TEST(UdtSequenceProducer, CountsEachStreamApartAndLeavesAGap) {
  UdtSequenceProducer producer;
  EXPECT_EQ(producer.NextRawSequence(StreamType::kBigStream), 1u);
  producer.AdvanceSequence(StreamType::kBigStream);
  EXPECT_EQ(producer.NextRawSequence(StreamType::kBigStream), 52u);
  EXPECT_EQ(producer.NextFecSequence(StreamType::kBigStream), 51u);
  EXPECT_EQ(producer.NextMixedSequence(StreamType::kSubStream), 1u);
  EXPECT_EQ(producer.NextRawSequence(StreamType{5}), 0u);
}

// The range holds 65280 values. From 256 to 65535 the shorter way is one step back, giving 65279,
// and on to 257 it is two steps forward, giving 65281. Reset rounds that largest result up to a
// whole number of ranges, 2 * 65280.
TEST(TruncatedSeqNumUnwrapper, CrossesTheWrapBothWaysAndNeverRestartsLower) {
  mistra::TruncatedSeqNumUnwrapper<uint16_t, 256, 65535> unwrapper;
  EXPECT_EQ(unwrapper.Unwrap(256), 65280);
  EXPECT_EQ(unwrapper.Unwrap(65535), 65279);
  EXPECT_EQ(unwrapper.Unwrap(257), 65281);
  unwrapper.Reset();
  EXPECT_EQ(unwrapper.Unwrap(256), 2 * 65280);
}

class HistoryTest : public testing::Test {
 protected:
  // Of 1000 bytes.
  void Put(uint32_t sequence, udt::PacketPriority priority = kLow) {
    // An audio packet without extension has 37 bytes of head and 1 end marker, so 962 bytes of
    // payload make 1000.
    UdtPacketizer packet(962, 0, 0, true);
    packet.Start().SetUdtHeader(1, 2, 3, udt::kCommandMedia, 0, sequence).End();
    history.PutPacket(packet, priority, task::Now());
  }
  static Sequences Numbers(const std::vector<UdtPacketHistory::StoredPacket>& packets) {
    Sequences numbers;
    for (const auto& stored : packets) numbers.push_back(stored.packet->sequence());
    return numbers;
  }

  task::TestClock clock;
  UdtPacketHistory history{false};
};

// Number 9 lies before the front and is too old; 11 is a gap and 14 has not been stored, so both
// are left out of either list.
TEST_F(HistoryTest, TellsGapsFromWhatIsGoneAndRestartsAtAJump) {
  Put(10);
  Put(13);
  const auto result = history.GetPackets({9, 10, 11, 13, 14});
  EXPECT_EQ(Numbers(result.packets), (Sequences{10, 13}));
  EXPECT_EQ(result.too_old, Sequences{9});

  // From 13 to 1013 is a step of exactly 1000, the smallest that clears the store; 7 is a step
  // back, which wraps to a huge unsigned one.
  for (const uint32_t jump : {1013u, 7u}) {
    Put(jump);
    EXPECT_FALSE(history.GetPackets(13u));
    EXPECT_TRUE(history.GetPackets(jump));
  }
  history.SetStorageEnabled(false);
  EXPECT_EQ(history.GetPackets(Sequences{7}).too_old, Sequences{7});
}

// At 700 ms the window is 2 * 2000 ms, so packet 1 survives at 3 s. At 400 ms it is 2000 ms again,
// but packets are dropped only on a put, hence the third one.
TEST_F(HistoryTest, KeepsPacketsLongerOnASlowLink) {
  history.SetRtt(700);
  Put(1);
  clock.Advance(3s);
  Put(2);
  EXPECT_TRUE(history.GetPackets(1u));
  history.SetRtt(400);
  Put(3);
  EXPECT_FALSE(history.GetPackets(1u));
}

TEST_F(HistoryTest, HoldsRetransmissionsToTheBudgetAndFavoursKeyFrames) {
  history.SetArqRate(200000);
  history.SetHighPriorityPacketExtraArqRate(100000);
  std::map<bool, int> resent;
  for (uint32_t sequence = 1; sequence <= 1000; ++sequence) {
    const bool key = sequence % 2;
    Put(sequence, key ? kHigh : kLow);
    resent[key] += history.GetPackets(Sequences{sequence}).packets.size();
    clock.Advance(10ms);
  }
  // 800 kbit/s were asked for over ten seconds; 300 kbit/s are 375 packets.
  EXPECT_NEAR(resent[true] + resent[false], 375, 40);
  // The extra 100 kbit/s is open to high priority alone and is worth 125 packets over the ten
  // seconds.
  EXPECT_GT(resent[true], resent[false] + 50);
}

TEST_F(HistoryTest, DoublesImportantPacketsUnderHeavyLossAndPadsByPriority) {
  Put(1, kHigh);
  Put(2, kLow);
  Put(3, kMedium);
  history.SetArqRate(10'000'000);
  history.UpdateLoss(41);
  EXPECT_EQ(Numbers(history.GetPackets({1, 2}).packets), (Sequences{1, 2, 1}));
  // Packet 2 comes first because it is listed. It would come up again in the low priority pass,
  // but a fourth 1000 bytes exceeds 3500 and ends the selection.
  EXPECT_EQ(Numbers(history.GetPacketsForPadding({2}, 3500, 1000)), (Sequences{2, 1, 3}));
  clock.Advance(1001ms);
  EXPECT_TRUE(history.GetPacketsForPadding({2}, 3500, 1000).empty());
}

class ArqTest : public testing::Test, public Loggable, ArqReceiver::Delegate {
 protected:
  void SendArq(const Sequences& sequences) override {
    for (const uint32_t sequence : sequences) requests[sequence].push_back((task::Now() - start) / 1ms);
  }
  std::string ToString() const override { return {}; }
  void Add(const Sequences& sequences) {
    for (const uint32_t sequence : sequences) receiver.AddPacket(sequence);
  }

  task::TestClock clock;
  // Declared after the clock, so that the start is read from test time.
  const task::TimePoint start = task::Now();
  std::map<uint32_t, std::vector<int>> requests;
  ArqReceiver receiver{this, this};
};

// Of the gap 101 to 104 only 104 stays missing: 102 arrives late, 103 is removed and 101 is
// cleared. Five requests go out 30 ms apart, five more after waits of 100 ms, and then the entry
// is dropped.
TEST_F(ArqTest, AsksOncePerRoundTripThenBacksOffThenGivesUp) {
  receiver.OnRttUpdated(30);
  Add({100, 105, 102});
  receiver.RemovePacket(103);
  receiver.ClearTo(101);
  clock.Advance(3s);
  EXPECT_EQ(requests, (decltype(requests){{104, {10, 40, 70, 100, 130, 230, 330, 430, 530, 630}}}));
}

// From 101 up to 2102 there are 2001 numbers missing, one over the limit. Without forgetting 2102,
// packets 1 and 3 would count as late and open no gap. With no round trip known, 2 would be asked
// for on each tick, so the clock stops before the second.
TEST_F(ArqTest, IgnoresAHugeGapAndFollowsARestartedSender) {
  Add({100, 2102});
  receiver.ForgetHighestSequence();
  Add({1, 3});
  clock.Advance(15ms);
  EXPECT_EQ(requests, (decltype(requests){{2, {10}}}));
}

}  // namespace
}  // namespace wavo
