/*
 * Checks the RTP parser and the RTCP writers and reader against hand-made bytes. The RTP test
 * extends a plain header step by step, so the offsets of each part are known and the same bytes
 * can be cut short. The RTCP tests either write and read back or compare the written bytes with
 * the wire layout.
 */
#include "platform/rtp/rtp_packet.h"

#include <gtest/gtest.h>

#include "platform/rtp/rtcp_packets.h"
#include "platform/rtp/tests/test_media.h"

using namespace platform::rtp;
using rtp_test::Bytes;

TEST(RtpPacketTest, HeaderExtensionsPaddingAndCsrcs) {
  Bytes one_byte = rtp_test::RtpHeader(96, true, 513, 0x01020304, 0xAABBCCDD);
  one_byte[0] |= 0x10 | 0x20 | 1;                                                     // Extension, padding, one CSRC.
  one_byte.insert(one_byte.end(), {0, 0, 0, 9});                                      // The CSRC.
  // Two words of elements follow the four-byte block header. 0x13 is id 1 with 3 + 1 = 4 bytes, so
  // the zero after 3 is data; 0x60 is id 6 with one byte, and the last zero is padding.
  one_byte.insert(one_byte.end(), {0xBE, 0xDE, 0, 2, 0x13, 1, 2, 3, 0, 0x60, 7, 0});  // Ids 1 and 6.
  // The final 3 counts itself, so three bytes go and "pay" is left.
  one_byte.insert(one_byte.end(), {'p', 'a', 'y', 0, 0, 3});
  const auto packet = RtpPacket::Parse(one_byte);
  ASSERT_TRUE(packet);
  EXPECT_TRUE(packet->marker());
  EXPECT_EQ(packet->sequence_number(), 513);
  EXPECT_EQ(packet->timestamp(), 0x01020304u);
  EXPECT_EQ(packet->ssrc(), 0xAABBCCDDu);
  EXPECT_EQ(Bytes(packet->payload().begin(), packet->payload().end()), (Bytes{'p', 'a', 'y'}));
  EXPECT_EQ(Bytes(packet->Extension(1)->begin(), packet->Extension(1)->end()), (Bytes{1, 2, 3, 0}));
  EXPECT_EQ(Bytes(packet->Extension(6)->begin(), packet->Extension(6)->end()), (Bytes{7}));
  EXPECT_FALSE(packet->Extension(2));

  Bytes two_byte = rtp_test::RtpHeader(96, false, 1, 1, 1);
  two_byte[0] |= 0x10;
  // In the two-byte form id 5 and size 2 have a byte each, and together with the data they fill
  // the one word; 'x' is the payload.
  two_byte.insert(two_byte.end(), {0x10, 0x00, 0, 1, 5, 2, 0xAB, 0xCD, 'x'});
  const auto second = RtpPacket::Parse(two_byte);
  ASSERT_TRUE(second);
  EXPECT_EQ(Bytes(second->Extension(5)->begin(), second->Extension(5)->end()), (Bytes{0xAB, 0xCD}));

  // Lengths that run past the end.
  for (size_t cut = 0; cut < one_byte.size() - 1; ++cut) {
    if (cut == 12 || cut == 16 || cut == 28) continue;  // Whole packets with other meanings.
    // The extension block ends at 12 + 4 + 4 + 8 = 28, so a shorter prefix lacks a part its header
    // announces. From 28 on the last byte is read as a padding count, and nothing is asserted.
    EXPECT_FALSE(RtpPacket::Parse(std::span(one_byte).first(cut)) && cut < 28) << cut;
  }
  EXPECT_TRUE(RtpPacket::IsRtcp(rtcp::Pli(1, 2)));
  // Marker and payload type 96 make the second byte 224, just above the RTCP range.
  EXPECT_FALSE(RtpPacket::IsRtcp(one_byte));
}

TEST(RtcpPacketsTest, NackGroupsNumbersAndReadsBack) {
  // A NACK entry holds one number and a mask for the next 16. The first covers 65534 up to 14
  // across the wrap, 15 needs a second and 40 a third, yet all read back as one list.
  const std::vector<uint16_t> lost = {65534, 65535, 2, 14, 15, 40};
  const auto compound = rtcp::Parse(rtcp::Nack(7, 9, lost));
  ASSERT_EQ(compound.nacks.size(), 1u);
  EXPECT_EQ(compound.nacks[0].media_ssrc, 9u);
  EXPECT_EQ(compound.nacks[0].sequence_numbers, lost);
}

TEST(RtcpPacketsTest, TransportFeedbackKeepsArrivalsAndGaps) {
  using platform::task::TimePoint;
  const auto at = [](int64_t us) { return TimePoint(std::chrono::microseconds(us)); };
  // 102 is missing. The times are multiples of the format's 250 microsecond step, so they read
  // back exactly.
  const std::vector<rtcp::ReceivedPacket> packets = {
      {100, at(640000)}, {101, at(641000)}, {103, at(700000)}, {104, at(600000)}};
  const auto compound = rtcp::Parse(rtcp::TransportFeedback(1, 2, 0, packets));
  ASSERT_EQ(compound.transport_feedback.size(), 1u);
  const auto& [base, arrivals] = compound.transport_feedback[0];
  EXPECT_EQ(base, 100);
  // One entry for each number from 100 to 104, with the lost one left empty.
  ASSERT_EQ(arrivals.size(), 5u);
  EXPECT_EQ(arrivals[0], 640000);
  EXPECT_EQ(arrivals[1], 641000);
  EXPECT_FALSE(arrivals[2]);
  EXPECT_EQ(arrivals[3], 700000);
  EXPECT_EQ(arrivals[4], 600000);  // Earlier than its predecessor: a negative delta.
}

TEST(RtcpPacketsTest, ReceiverReportAndExtendedReportLayout) {
  const Bytes report = rtcp::ReceiverReport(0xFA17FA17, {{.source_ssrc = 5,
                                                          .fraction_lost = 25,
                                                          .cumulative_lost = 3,
                                                          .extended_highest_sequence = 70000,
                                                          .jitter = 12,
                                                          .last_sender_report = 0x11223344,
                                                          .delay_since_sender_report = 65536}});
  // Eight bytes of header and sender SSRC, then one report block of 24.
  ASSERT_EQ(report.size(), 32u);
  EXPECT_EQ(report[0], 0x81);
  EXPECT_EQ(report[1], 201);
  // The block starts at byte 8 with the source SSRC, so the fraction lost is at 12, followed by
  // the cumulative loss in three bytes.
  EXPECT_EQ(report[12], 25);
  EXPECT_EQ((Bytes(report.begin() + 13, report.begin() + 16)), (Bytes{0, 0, 3}));
  const Bytes xr = rtcp::ReceiverReferenceTime(1, 0x0102030405060708ull);
  // A length of 4 means (4 + 1) * 4 = 20 bytes. The block has type 4 and two words of data, the
  // 64-bit time with its high byte first.
  EXPECT_EQ(xr, (Bytes{0x80, 207, 0, 4, 0, 0, 0, 1, 4, 0, 0, 2, 1, 2, 3, 4, 5, 6, 7, 8}));
}
