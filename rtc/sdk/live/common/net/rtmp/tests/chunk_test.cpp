#include <gtest/gtest.h>

#include <string>

#include "platform/task/test_clock.h"
#include "rtc/sdk/live/common/net/rtmp/tests/record.h"

namespace {

using namespace std::string_literals;
using rtmp_test::Record;

struct Message {
  int channel = 3;
  uint8_t format = RTMP_PACKET_SIZE_LARGE;
  uint8_t type = RTMP_PACKET_TYPE_VIDEO;
  uint32_t timestamp = 0;
  std::string body;
};

bool Send(Record& record, const Message& message, bool batched = true) {
  RTMPPacket packet;
  packet.channel = message.channel;
  packet.header_type = message.format;
  packet.packet_type = message.type;
  packet.timestamp = message.timestamp;
  packet.message_stream_id = 1;
  if (!VykC_RTMPPacket_Alloc(&packet, static_cast<uint32_t>(message.body.size()))) return false;
  std::copy(message.body.begin(), message.body.end(), packet.body);
  packet.body_size = static_cast<uint32_t>(message.body.size());
  return batched ? VykC_RTMP_SendPacket(record.get(), &packet, false)
                 : VykC_RTMP_SendPacket_NoNagle(record.get(), &packet, false);
}

// Reads messages until one is complete; counts the chunks it took.
bool Receive(Record& record, RTMPPacket* packet, int* chunks = nullptr) {
  int read = 0;
  while (VykC_RTMP_ReadPacket(record.get(), packet)) {
    ++read;
    if (RTMPPacket_IsReady(packet)) {
      if (chunks) *chunks = read;
      return true;
    }
  }
  return false;
}

std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + 3);
  return bytes;
}

TEST(RtmpChunks, ChunkStreamIdsTakeOneToThreeBytes) {
  const std::tuple<int, std::string> cases[] = {
      {63, "\x3F"s}, {64, "\x00\x00"s}, {319, "\x00\xFF"s}, {320, "\x01\x00\x01"s}, {65599, "\x01\xFF\xFF"s}};
  for (const auto& [channel, basic] : cases) {
    Record sender;
    ASSERT_TRUE(Send(sender, {.channel = channel, .body = "abc"}));
    const std::string wire = sender.socket().Written();
    EXPECT_EQ(wire.substr(0, basic.size()), basic) << channel;
    Record receiver;
    receiver.socket().input = wire;
    RTMPPacket packet;
    ASSERT_TRUE(Receive(receiver, &packet)) << channel;
    EXPECT_EQ(packet.channel, channel);
    EXPECT_EQ(std::string(packet.body, packet.body_size), "abc");
    EXPECT_EQ(packet.message_stream_id, 1);
  }
}

TEST(RtmpChunks, AMessageIsCutAtTheChunkSizeAndReassembled) {
  Record sender;
  const std::string body = Pattern(300);
  ASSERT_TRUE(Send(sender, {.channel = 4, .timestamp = 40, .body = body}));
  const std::string wire = sender.socket().Written();
  ASSERT_EQ(wire.size(), 12 + 300 + 2u);
  EXPECT_EQ(wire[12 + 128], '\xC4');
  EXPECT_EQ(wire[12 + 128 + 1 + 128], '\xC4');

  Record receiver;
  receiver.socket().input = wire;
  RTMPPacket packet;
  int chunks = 0;
  ASSERT_TRUE(Receive(receiver, &packet, &chunks));
  EXPECT_EQ(chunks, 3);
  EXPECT_EQ(std::string(packet.body, packet.body_size), body);
  EXPECT_EQ(packet.timestamp, 40u);
}

TEST(RtmpChunks, LaterHeadersShrinkAndTimestampsAccumulate) {
  Record sender;
  const std::pair<uint32_t, std::string> messages[] = {
      {1000, "abcd"}, {1040, "efgh"}, {1080, "ijkl"}, {1080, "mnop"}, {1120, "qrstu"}};
  ASSERT_TRUE(Send(sender, {.channel = 5, .timestamp = messages[0].first, .body = messages[0].second}));
  for (size_t i = 1; i < std::size(messages); ++i) {
    ASSERT_TRUE(Send(
        sender,
        {.channel = 5, .format = RTMP_PACKET_SIZE_MEDIUM, .timestamp = messages[i].first, .body = messages[i].second}));
  }
  const auto& writes = sender.socket().writes;
  ASSERT_EQ(writes.size(), 5u);
  EXPECT_EQ(writes[1], "\x85\x00\x00\x28"s + "efgh");  // Format 2: the length and type are as before.
  EXPECT_EQ(writes[2], "\xC5"s + "ijkl");              // Format 3: the delta is as before too.
  EXPECT_EQ(writes[3], "\x85\x00\x00\x00"s + "mnop");  // The same time is a delta of 0, not the one before.
  EXPECT_EQ(writes[4].substr(0, 8), "\x45\x00\x00\x28\x00\x00\x05\x09"s);

  Record receiver;
  receiver.socket().input = sender.socket().Written();
  for (const auto& [time, body] : messages) {
    RTMPPacket packet;
    ASSERT_TRUE(Receive(receiver, &packet));
    EXPECT_EQ(packet.timestamp, time);
    EXPECT_EQ(std::string(packet.body, packet.body_size), body);
  }
}

TEST(RtmpChunks, ExtendedTimestampsAreReadWhetherContinuationsRepeatThemOrNot) {
  const std::string body = Pattern(300);
  Record sender;
  ASSERT_TRUE(Send(sender, {.channel = 6, .timestamp = 0xFFFFFF, .body = body}));
  const std::string plain = sender.socket().Written();
  EXPECT_EQ(plain.substr(1, 3), "\xFF\xFF\xFF"s);
  EXPECT_EQ(plain.substr(12, 4), "\x00\xFF\xFF\xFF"s);

  // The same message with the extended timestamp repeated in each continuation chunk.
  std::string repeated = plain.substr(0, 16 + 128);
  for (size_t at = 16 + 128; at < plain.size(); at += 129) {
    repeated += plain.substr(at, 1) + "\x00\xFF\xFF\xFF"s + plain.substr(at + 1, 128);
  }
  for (const std::string& wire : {plain, repeated}) {
    Record receiver;
    receiver.socket().input = wire;
    RTMPPacket packet;
    ASSERT_TRUE(Receive(receiver, &packet));
    EXPECT_EQ(std::string(packet.body, packet.body_size), body);
    EXPECT_EQ(packet.timestamp, 0xFFFFFFu);
  }
}

TEST(RtmpChunks, MessagesAreStagedIntoWritesOfAtMost4096Bytes) {
  Record sender;
  sender->out_chunk_size = 1024;
  const std::string body = Pattern(6000);
  ASSERT_TRUE(Send(sender, {.channel = 6, .body = body}));
  const auto& writes = sender.socket().writes;
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[0].size(), 3086u);
  EXPECT_EQ(writes[1].size(), 2931u);

  // A chunk larger than the staging area is written as it lies, and the body is left as it was.
  Record large;
  large->out_chunk_size = 8192;
  ASSERT_TRUE(Send(large, {.channel = 6, .body = body}));
  ASSERT_EQ(large.socket().writes.size(), 1u);
  EXPECT_EQ(large.socket().writes[0].substr(12), body);

  Record unbatched;
  ASSERT_TRUE(Send(unbatched, {.channel = 6, .body = Pattern(300)}, false));
  EXPECT_EQ(unbatched.socket().writes.size(), 3u);
}

TEST(RtmpChunks, ChunkItemsGatherUntil1350BytesOr200Ms) {
  platform::task::TestClock clock;
  Record record;
  record->nagle_last_flush_ms = platform::task::WallNowMs();
  const std::string item(300, 'i');
  int64_t spent = -1;
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(VykC_RTMP_Send_ChunkItem(record.get(), item.data(), 300, &spent));
  EXPECT_TRUE(record.socket().writes.empty());
  ASSERT_TRUE(VykC_RTMP_Send_ChunkItem(record.get(), item.data(), 300, &spent));
  ASSERT_EQ(record.socket().writes.size(), 1u);
  EXPECT_EQ(record.socket().writes[0].size(), 1200u);
  EXPECT_EQ(spent, 0);

  clock.Advance(std::chrono::milliseconds(201));
  ASSERT_TRUE(VykC_RTMP_Send_ChunkItem(record.get(), item.data(), 300, &spent));
  ASSERT_EQ(record.socket().writes.size(), 2u);
  EXPECT_EQ(record.socket().writes[1].size(), 300u);

  ASSERT_TRUE(VykC_RTMP_Flush_Nagle(record.get(), false));
  ASSERT_EQ(record.socket().writes.size(), 3u);
  ASSERT_TRUE(VykC_RTMP_Flush_Nagle(record.get(), false));
  EXPECT_EQ(record.socket().writes.size(), 3u);

  // An item that the batch cannot hold goes out behind what waited.
  ASSERT_TRUE(VykC_RTMP_Send_ChunkItem(record.get(), item.data(), 300, &spent));
  const std::string large(2000, 'L');
  ASSERT_TRUE(VykC_RTMP_Send_ChunkItem(record.get(), large.data(), 2000, &spent));
  ASSERT_EQ(record.socket().writes.size(), 5u);
  EXPECT_EQ(record.socket().writes[4], large);
  EXPECT_TRUE(VykC_RTMP_Send_ChunkItem_NoNagle(record.get(), item.data(), 300, &spent));
  EXPECT_FALSE(VykC_RTMP_Send_ChunkItem_NoNagle(record.get(), item.data(), 0, &spent));
}

TEST(RtmpChunks, FailuresLeaveTheirErrorAndCloseTheSocket) {
  Record reader;
  char byte;
  EXPECT_EQ(ReadN(reader.get(), &byte, 1), 0);
  EXPECT_TRUE(VykC_RTMP_IsTimedout(reader.get()));
  EXPECT_EQ(reader->last_error.code, RTMP_ERROR_READ);
  EXPECT_STREQ(reader->last_error.message, "rtmp read fail, ret 0");
  EXPECT_FALSE(VykC_RTMP_IsConnected(reader.get()));

  for (const auto& [result, code] : {std::pair{mistra::SyncSocket::kConnectionReset, RTMP_ERROR_REFUSED},
                                     std::pair{mistra::SyncSocket::kWouldBlock, RTMP_ERROR_WRITE}}) {
    Record writer;
    writer.socket().write_result = result;
    EXPECT_FALSE(Send(writer, {.body = "x"}));
    EXPECT_EQ(writer->last_error.code, code);
    EXPECT_FALSE(VykC_RTMP_IsConnected(writer.get()));
  }

  EXPECT_FALSE(VykC_RTMP_SetChunkSize(reader.get(), 0));
  Record chunk_size;
  EXPECT_TRUE(VykC_RTMP_SetChunkSize(chunk_size.get(), 4096));
  EXPECT_EQ(chunk_size.socket().Written(), "\x02\x00\x00\x00\x00\x00\x04\x01\x00\x00\x00\x00\x00\x00\x10\x00"s);
}

TEST(RtmpChunks, ReceivedBytesAreAcknowledgedModulo2To32) {
  Record record;
  record->send_counter = 1;
  record->client_bw = 100;
  record->bytes_in = 0xFFFFFFF0u;
  record->bytes_in_sent = 0xFFFFFFF0u;
  record.socket().input = std::string(80, 'x');
  char bytes[80];
  ASSERT_EQ(ReadN(record.get(), bytes, 40), 40);
  EXPECT_TRUE(record.socket().writes.empty());
  ASSERT_EQ(ReadN(record.get(), bytes, 40), 40);
  EXPECT_EQ(record->bytes_in, 64u);
  ASSERT_EQ(record.socket().writes.size(), 1u);
  EXPECT_EQ(record.socket().writes[0], "\x42\x00\x00\x00\x00\x00\x04\x03\x00\x00\x00\x40"s);
}

TEST(RtmpChunks, AChunkSizeBelowOneEndsTheConnection) {
  for (const auto& [size, accepted] : {std::pair{"\x00\x00\x10\x00"s, true}, std::pair{"\x00\x00\x00\x00"s, false},
                                       std::pair{"\x80\x00\x00\x00"s, false}}) {
    Record sender;
    ASSERT_TRUE(Send(sender, {.channel = 2, .type = RTMP_PACKET_TYPE_CHUNK_SIZE, .body = size}));
    ASSERT_TRUE(Send(sender, {.channel = 6, .timestamp = 5, .body = Pattern(200)}));
    Record receiver;
    receiver.socket().input = sender.socket().Written();
    RTMPPacket packet;
    const int result = VykC_RTMP_GetNextMediaPacket(receiver.get(), &packet);
    EXPECT_EQ(result, accepted ? 1 : 0);
    if (accepted) {
      EXPECT_EQ(receiver->in_chunk_size, 4096);
      EXPECT_EQ(packet.body_size, 200u);
    } else {
      EXPECT_EQ(receiver->in_chunk_size, 128);
      EXPECT_EQ(receiver->last_error.code, RTMP_ERROR_READ);
    }
  }
}

}  // namespace
