/*
 * Sends real Opus packets through the packetizer and the FEC encoder and checks the bytes, the
 * parity and what a receiver rebuilds after losses. Sender plays the sending side: each Send
 * encodes a tone, adds the header, keeps a copy and passes the packet to the FEC encoder, which
 * calls back with parity once a group is full. The tests pick packets from its two lists to drop,
 * damage or compare them.
 */
#include <gtest/gtest.h>
#include <opus.h>

#include "platform/base/bytes.h"
#include "rtc/audio/common_audio/tests/signals.h"
#include "rtc/wavo/audio/audio_encoder.h"
#include "rtc/wavo/audio/fec_encoder.h"
#include "rtc/wavo/audio/orvane_packetizer.h"
#include "rtc/wavo/audio/tests/receiver.h"
#include "tests/support/sound_server.h"

namespace wavo::audio::test {
namespace {

using namespace vykmistra;
using mistra::audio::test::Samples;
using platform::Bytes;

Bytes BytesOf(const AudioPacket& packet) { return {packet.payload.begin(), packet.payload.end()}; }

// Encodes a tone, one 20 ms packet at a time.
struct Sender : FecEncoder::Client {
  Sender(int data_count, int parity_count) {
    encoder->Init({});
    fec.SetRatio(data_count, parity_count);
  }
  void Send(uint16_t sequence) {
    const Samples tone = mistra::audio::test::Tone(1000, 48000, 960);
    auto packet = std::make_unique<AudioPacket>();
    // 960 samples of two bytes each, which is 20 ms at 48000 Hz.
    packet->payload.SetData(tone.data(), 2 * tone.size());
    packet->sequence_number = sequence;
    packet->timestamp = 1000 + 20 * audio.size();
    packet = encoder->Encode(std::move(packet));
    // Must come before the FEC encoder, since parity covers the header as well.
    packetizer.Packetize(packet.get());
    audio.push_back(*packet);
    fec.EncodePacket(*packet);
  }
  void OnFecPacketGenerated(std::unique_ptr<AudioPacket> packet) override {
    packetizer.PacketizeFec(packet.get());
    parity.push_back(*packet);
  }

  std::unique_ptr<AudioEncoder> encoder = DefaultAudioEncoderFactory::CreateEncoder(AudioCodecFormat::kOpus);
  OrvanePacketizer packetizer;
  FecEncoder fec{this};
  std::vector<AudioPacket> audio;
  std::vector<AudioPacket> parity;
};

TEST(Packetizer, WritesTheHeaderAndDropsWhatIsTooLarge) {
  OrvanePacketizer packetizer;
  AudioPacket packet(7, AudioPacketType::kAudio, {"ab", 2}, 0);
  packet.energy = 1000;
  ASSERT_TRUE(packetizer.Packetize(&packet));
  Bytes bytes = BytesOf(packet);
  bytes.erase(bytes.begin() + 8, bytes.begin() + 12);  // The timestamp goes on from other tests.
  EXPECT_EQ(bytes, Bytes({0, 3, 0xBF, 1, 1, 0x7E, 0, 7, 0, 0, 0, 0, 0x10, 1, 3, 0xE8, 0, 2, 'a', 'b', 0, 0}));
  // The packet above takes 26 bytes with its timestamp for a payload of 2, so framing costs 24. A
  // payload of 2057 makes 2081, one more than fits.
  packet.payload.SetData(Bytes(2057));
  EXPECT_FALSE(packetizer.Packetize(&packet));
}

TEST(Packetizer, EndOfStreamPacketsGetRarer) {
  OrvanePacketizer packetizer;
  Receiver receiver;
  std::vector<int> sent;
  // Starts at 1 because a returned 0 means that no packet was due. Running to 54 shows the last
  // step of 10 repeating after frame 34.
  for (uint32_t frame = 1; frame <= 54; ++frame) {
    AudioPacket packet;
    if (packetizer.PacketizeEos(&packet, [frame] { return frame; }) == 0) continue;
    sent.push_back(frame);
    ASSERT_TRUE(receiver.Receive(BytesOf(packet)));
    EXPECT_EQ(receiver.packets.at(frame).type, AudioPacketType::kEndOfStream);
  }
  EXPECT_EQ(sent, std::vector({1, 2, 3, 4, 6, 10, 16, 24, 34, 44, 54}));
}

TEST(Format, ReadsEveryVersionAndNamesFaults) {
  // The second byte runs through the versions, and 4 is refused. Each readable case carries the
  // single payload byte x.
  const std::pair<Bytes, int> kCases[] = {
      {{0, 0, 0, 1, 0, 0, 0, 2, 'x'}, kFormatOk},
      {{0, 1, 0, 0, 0, 1, 0, 0, 0, 2, 'x'}, kFormatOk},
      {{0, 2, 0x50, 0, 2, 1, 'x', 0}, kFormatOk},
      {{0, 3, 0x80, 0x11, 0xB0, 9, 0, 1, 0, 'x'}, kFormatOk},
      {{0, 3}, kMalformed},
      {{0, 4, 0}, kUnsupported},
      {{0, 3, 0x10, 0x5E}, kMalformed},
      {{0x10, 3, 0x08, 0, 9, 0}, kBadCommandBlock},
      {{0, 3, 0x80, 0x04, 0x10, 1}, kBadOption},
  };
  for (const auto& [bytes, result] : kCases) {
    frame_s frame;
    std::span<const uint8_t> payload;
    EXPECT_EQ(fmt_decode(bytes, &frame), result);
    // Asked even after a failed decode: the frame must repeat the same error and yield no payload.
    EXPECT_EQ(fmt_payload(&frame, &payload), result);
    EXPECT_EQ(platform::AsText(payload), result == kFormatOk ? "x" : "");
  }
}

TEST(Fec, ParityEqualsANaiveReference) {
  // Multiplies bit by bit in GF(2^8) without the tables or helpers under test. The XOR with 0x11D
  // brings a back to eight bits: 0x80 times 2 gives 0x1D.
  const auto multiply = [](int a, int b) {
    int product = 0;
    for (; b; b >>= 1, a = a & 0x80 ? (a << 1) ^ 0x11D : a << 1) product ^= b & 1 ? a : 0;
    return product;
  };
  // Eleven bytes of packet header, then the ten that precede the parity in its block.
  constexpr size_t kParityOffset = 11 + 10;
  Sender sender(5, 3);
  for (int i = 0; i < 5; ++i) sender.Send(i);
  for (int row = 0; row < 3; ++row) {
    // The first packet sets the length for the whole group, so the other four need at least as
    // many bytes.
    Bytes expected(sender.audio[0].payload.size());
    for (int column = 0; column < 5; ++column) {
      // Finds the inverse by trial. For row 0 and column 0 it is that of 3, which is 244. The
      // operand is not 0, as row stays below 3, so the search ends.
      int weight = 1;
      while (multiply(weight, row ^ (3 + column)) != 1) ++weight;
      for (size_t i = 0; i < expected.size(); ++i) expected[i] ^= multiply(weight, sender.audio[column].payload[i]);
    }
    EXPECT_EQ(sender.parity[row].payload.SubBuffer(kParityOffset, expected.size()),
              mistra::CopyOnWriteBuffer(expected));
  }
}

TEST(Fec, RebuildsEveryPairOfLossesAndOpusDecodesTheTone) {
  constexpr uint16_t kFirst = 65516;  // A group ends at the wrap.
  Sender sender(4, 2);
  Receiver receiver;
  // Each bit is one of the group's six packets, the lower four audio and the upper two parity. Two
  // losses can fall in 15 ways, which makes 60 audio packets; the first 20 end at 65535 and the
  // rest count on from 0.
  for (unsigned lost = 0; lost < 64; ++lost) {
    if (std::popcount(lost) != 2) continue;
    for (int i = 0; i < 4; ++i) sender.Send(kFirst + sender.audio.size());
    for (int row = 0; row < 6; ++row) {
      const AudioPacket& packet = row < 4 ? sender.audio.end()[row - 4] : sender.parity.end()[row - 6];
      if (lost >> row & 1) continue;
      ASSERT_TRUE(receiver.Receive(BytesOf(packet), packet.timestamp));
    }
  }
  // The last pattern loses both parity packets, so the ratio still comes from the group before,
  // which is well within the 25 packets it lives for.
  EXPECT_EQ(receiver.parser.GetFecRatio(), 50);

  const std::unique_ptr<OpusDecoder, decltype(&opus_decoder_destroy)> decoder(opus_decoder_create(48000, 1, nullptr),
                                                                              opus_decoder_destroy);
  Samples decoded(960);
  // Decoded in sending order by one decoder, since Opus carries state from frame to frame.
  for (const AudioPacket& sent : sender.audio) {
    AudioPacket& packet = receiver.packets.at(sent.sequence_number);
    // Compared before ParseOrvaneAudio strips the header, so a rebuilt packet must match in every
    // byte.
    ASSERT_EQ(BytesOf(packet), BytesOf(sent));
    EXPECT_EQ(packet.timestamp, sent.timestamp);
    ASSERT_TRUE(receiver.parser.ParseOrvaneAudio(&packet));
    ASSERT_EQ(opus_decode(decoder.get(), packet.payload.data(), packet.payload.size(), decoded.data(), 960, 0), 960);
  }
  // Measures the last packet only, when the decoder has long settled.
  EXPECT_NEAR(test_support::ToneLevel(decoded, 1000), 0.49, 0.06);
}

TEST(Fec, RefusesBlocksThatLie) {
  constexpr size_t kBlock = 11;
  Sender sender(4, 2);
  for (int i = 0; i < 4; ++i) sender.Send(i);
  // Longer than it is; a data row's index; an index beyond the group; another parity count than the group's.
  for (const auto& [offset, value] : {std::pair{3, 7}, {5, 3}, {5, 6}, {7, 3}}) {
    Receiver receiver;
    // An intact row opens the group first, which gives the changed parity count something to
    // contradict.
    ASSERT_TRUE(receiver.Receive(BytesOf(sender.parity[0])));
    Bytes bytes = BytesOf(sender.parity[1]);
    bytes[kBlock + offset] = value;
    EXPECT_FALSE(receiver.Receive(bytes)) << offset;
  }
}

}  // namespace
}  // namespace wavo::audio::test
