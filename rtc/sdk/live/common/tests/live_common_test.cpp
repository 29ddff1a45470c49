/*
 * Checks URL parsing, stream ids, record defaults and the byte ring through their public calls,
 * with no clock or thread. The URL and stream id cases pin down odd input, such as escaped
 * delimiters and a slash inside the query. The ring cases use capacities of a few bytes, so that
 * growth and wrapping happen within two writes, and compare what Contents peeks, which leaves the
 * ring as it was.
 */
#include <gtest/gtest.h>

#include "rtc/sdk/live/common/live_records.h"
#include "rtc/sdk/live/common/loggable.h"
#include "rtc/sdk/live/common/ring_buffer.h"
#include "rtc/sdk/live/common/url_parser.h"

namespace mistra::live::test {
namespace {

TEST(URLParser, DecodesBeforeSplitting) {
  const URLParser::Result result = URLParser().Parse("rtmp://host:1935/live/abc?k=1&k=2&x=a+b");
  EXPECT_EQ(result.scheme, "rtmp");
  EXPECT_EQ(result.host, "host");
  EXPECT_EQ(result.port, 1935);
  EXPECT_EQ(result.path, "/live/abc");
  EXPECT_EQ(result.query, "k=1&k=2&x=a b");
  EXPECT_EQ(result.params, (std::map<std::string, std::string>{{"k", "2"}, {"x", "a b"}}));

  // An escaped delimiter delimits.
  EXPECT_EQ(URLParser().Parse("http://h/p?a=1%26b%3D2").params,
            (std::map<std::string, std::string>{{"a", "1"}, {"b", "2"}}));
  const URLParser::Result bare = URLParser().Parse("http://user@[::1]/");
  // The last colon stands before the closing bracket, so it belongs to the address and the port
  // keeps its 0.
  EXPECT_EQ(bare.host, "::1");
  EXPECT_EQ(bare.port, 0);
  EXPECT_TRUE(URLParser().Parse("").scheme.empty());
}

TEST(URLParser, DecodesEscapes) {
  EXPECT_EQ(URLParser::Decode("%41%4a"), "AJ");
  // G counts 0, so the byte is 16 * 4 + 0 = 0x40.
  EXPECT_EQ(URLParser::Decode("%4G"), "\x40");
  EXPECT_EQ(URLParser::Decode("ab%"), "ab");
  // Only one character follows the '%', so the sign goes and the 4 stays as plain text.
  EXPECT_EQ(URLParser::Decode("ab%4"), "ab4");
}

TEST(Loggable, DerivesTheStreamIdFromAUrl) {
  const Loggable loggable;
  // Under the room prefix the id is built from the parameters instead of the path; a missing
  // userid still leaves its underscore.
  const std::pair<std::string, std::string> kCases[] = {
      {"rtmp://h/live/1234_abc.flv?t=1", "1234_abc"},
      {"rtmp://h/live/stream", "stream"},
      {"no-slash", "no-slash"},
      {"rtmp://h/live/", ""},
      {"http://h/a?x=/y", "y"},  // The last slash counts, even inside the query.
      {RTMPRoomPrefix() + "/?sdkappid=1400&roomid=88&userid=u1", "1400_88_u1"},
      {RTMPRoomPrefix() + "/?sdkappid=1400&roomid=88", "1400_88_"},
  };
  for (const auto& [url, id] : kCases) EXPECT_EQ(loggable.GetStreamId(url), id) << url;
  EXPECT_EQ(loggable.ToString(), "(Unknown)");
}

TEST(LiveRecords, HaveTheirDefaults) {
  const LiveTranscodingConfig config;
  EXPECT_EQ(config.video_framerate, 15);
  EXPECT_EQ(config.video_gop, 2);
  EXPECT_EQ(config.audio_sample_rate, 48000);
  EXPECT_EQ(config.audio_channels, 1);
  EXPECT_EQ(config.mixed_mode, 0);
  EXPECT_TRUE(config.mix_streams.empty());
  EXPECT_EQ(LiveAudioFrame().type, LiveAudioFrame::kRaw);
  EXPECT_EQ(ChannelTypeToString(kChannelQuic), "quic");
  EXPECT_EQ(ChannelTypeToString(static_cast<ChannelType>(3)), "unknown");
}

std::vector<uint8_t> Contents(RingBuffer& ring) {
  std::vector<uint8_t> bytes(ring.Size());
  ring.Peek(bytes.data(), bytes.size());
  return bytes;
}

TEST(RingBuffer, GrowsByTheShortfallAndKeepsTheOrder) {
  RingBuffer ring(4, 8);
  const uint8_t first[] = {1, 2, 3, 4};
  ASSERT_EQ(ring.Write(first, 4), 4u);
  uint8_t out[2];
  ASSERT_EQ(ring.Read(out, 2), 2u);  // Holds 3 and 4 at positions 2 and 3.
  const uint8_t more[] = {5, 6, 7};
  // Two of four bytes are free and three are needed, so the ring grows to 2 + 3 = 5, not to its
  // limit of 8.
  ASSERT_EQ(ring.Write(more, 3), 3u);
  EXPECT_EQ(ring.Capacity(), 5u);
  EXPECT_EQ(Contents(ring), (std::vector<uint8_t>{3, 4, 5, 6, 7}));

  const uint8_t nine[9] = {};
  // 5 + 9 = 14 exceeds the limit of 8, so nothing is taken and the contents stay.
  EXPECT_EQ(ring.Write(nine, 9), 0u);
  EXPECT_EQ(Contents(ring), (std::vector<uint8_t>{3, 4, 5, 6, 7}));
  EXPECT_EQ(ring.Skip(10), 5u);
  EXPECT_EQ(ring.Read(out, 2), 0u);
}

TEST(RingBuffer, WrapsAroundItsEnd) {
  RingBuffer ring(4, 4);
  const uint8_t bytes[] = {1, 2, 3};
  ring.Write(bytes, 3);
  ring.Skip(2);
  ring.Write(bytes, 3);  // Fills positions 3, 0 and 1.
  EXPECT_EQ(ring.Capacity(), 4u);
  // Reading starts at position 2: 3 and 1 come from positions 2 and 3, then 2 and 3 from 0 and 1.
  EXPECT_EQ(Contents(ring), (std::vector<uint8_t>{3, 1, 2, 3}));
  ring.Clear();
  EXPECT_EQ(ring.Size(), 0u);
  EXPECT_EQ(RingBuffer(0, 1 << 20).Capacity(), 1024u);
}

}  // namespace
}  // namespace mistra::live::test
