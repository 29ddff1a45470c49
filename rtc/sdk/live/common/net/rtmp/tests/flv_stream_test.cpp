/*
 * Checks both directions between RTMP messages and FLV bytes. For reading, a scripted server sends
 * messages after play and the bytes from VykC_RTMP_Read are joined and compared with an FLV file
 * built by Tag. For writing, an FLV file is handed to VykC_RTMP_Write and the chunks that reach a
 * MemorySocket are examined, with no server involved.
 */
#include <gtest/gtest.h>

#include <string>

#include "rtc/sdk/live/common/net/rtmp/tests/record.h"
#include "tests/service/live/scripted_rtmp_server.h"
#include "tests/service/test_service.h"

namespace {

using namespace std::string_literals;
using rtmp_test::Record;
using Server = service::ScriptedRtmpServer;

Server::Message Video(uint32_t time, std::string body) {
  return {.chunk_stream = 6, .type = 9, .timestamp = time, .stream_id = 1, .body = std::move(body)};
}

// Builds one FLV tag: type, 24-bit size, the low 24 bits of the time, its high 8 bits, a zero
// stream id and the data. The back pointer that follows counts the 11 header bytes as well, so 10
// bytes of data give 21 and a tag of 25 bytes in all.
std::string Tag(uint8_t type, uint32_t time, const std::string& data, bool back_pointer = true) {
  std::string tag(1, static_cast<char>(type));
  for (const uint32_t value : {static_cast<uint32_t>(data.size()), time & 0xFFFFFF}) {
    tag += {static_cast<char>(value >> 16), static_cast<char>(value >> 8), static_cast<char>(value)};
  }
  tag += static_cast<char>(time >> 24);
  tag += "\0\0\0"s + data;
  if (back_pointer) {
    const uint32_t size = static_cast<uint32_t>(data.size() + 11);
    tag += {static_cast<char>(size >> 24), static_cast<char>(size >> 16), static_cast<char>(size >> 8),
            static_cast<char>(size)};
  }
  return tag;
}

class FlvOverRtmp : public testing::Test {
 protected:
  // A played connection to a server that sends `messages` and then ends the stream.
  std::string ReadAll(std::vector<Server::Message> messages, int buffer_size) {
    // The closing status makes VykC_RTMP_Read return 0, which ends the loop below.
    messages.push_back(Server::Status("NetStream.Play.Stop"));
    server_.Follow({.after_play = std::move(messages)});
    RTMP* rtmp = VykC_RTMP_Alloc();
    VykC_RTMP_Init(rtmp, 0);
    rtmp->link.flags |= RTMP_LF_LIVE;
    const std::string url = server_.Url("stream");
    EXPECT_TRUE(VykC_RTMP_SetupURL(rtmp, url.c_str(), url.c_str()));
    EXPECT_TRUE(VykC_RTMP_Connect(rtmp, nullptr) && VykC_RTMP_ConnectStream(rtmp, 0));
    std::string flv;
    std::string buffer(static_cast<size_t>(buffer_size), '\0');
    for (int read; (read = VykC_RTMP_Read(rtmp, buffer.data(), buffer_size)) > 0;) {
      reads_.push_back(read);
      flv += buffer.substr(0, static_cast<size_t>(read));
    }
    // Reading again after the end must keep giving 0.
    EXPECT_EQ(VykC_RTMP_Read(rtmp, buffer.data(), buffer_size), 0);
    VykC_RTMP_Close(rtmp);
    VykC_RTMP_Free(rtmp);
    return flv;
  }

  service::TestService service_;
  Server& server_ = service_.Use<Server>();
  std::vector<int> reads_;
};

TEST_F(FlvOverRtmp, MessagesBecomeAnFlvFile) {
  const std::string frame =
      "\x27\x01\x00\x00\x00"
      "frame"s;
  // The first message has a body of only 4 bytes and leaves no tag in the expected file.
  const std::string flv = ReadAll({Video(40, "\x27\x01\x00\x00"s), Video(40, frame), Video(80, frame)}, 65536);
  EXPECT_EQ(flv, "FLV\x01\x01\x00\x00\x00\x09\x00\x00\x00\x00"s + Tag(9, 40, frame) + Tag(9, 80, frame));
  // The header with what came before the first time stamp, then one more message.
  EXPECT_EQ(reads_.front(), 13 + 25 + 25);
}

TEST_F(FlvOverRtmp, ASmallBufferGetsTheSameBytesInPieces) {
  const std::string frame = "\x27\x01\x00\x00\x00"s + std::string(40, 'f');
  const std::string whole = ReadAll({Video(40, frame), Video(80, frame)}, 65536);
  // reads_ grows over calls of ReadAll, so it is emptied to make front() the first read of the
  // second run.
  reads_.clear();
  EXPECT_EQ(ReadAll({Video(40, frame), Video(80, frame)}, 10), whole);
  // Ten bytes are fewer than the 13 at the start of the file, so even the header is split over two
  // reads.
  EXPECT_EQ(reads_.front(), 10);
}

TEST_F(FlvOverRtmp, AnAggregateIsMovedToItsTimeAndGetsItsLastBackPointer) {
  const std::string frame = "\x27\x01\x00\x00\x00"s;
  // The message time is 40 and the first tag says 1000, so both tags move by -960: 1000 becomes 40
  // and 1040 becomes 80. The second tag lacks its back pointer, which the reader has to add.
  const std::string aggregate = Tag(9, 1000, frame) + Tag(9, 1040, frame, false);
  const std::string flv =
      ReadAll({{.chunk_stream = 6, .type = 22, .timestamp = 40, .stream_id = 1, .body = aggregate}}, 65536);
  EXPECT_EQ(flv.substr(13), Tag(9, 40, frame) + Tag(9, 80, frame));
}

TEST(FlvWriter, AnFlvFileBecomesMessages) {
  Record record;
  record->stream_id = 1;
  const std::string metadata = "\x02\x00\x0AonMetaData\x05"s;
  const std::string frame = "\x17\x01\x00\x00\x00"s + std::string(20, 'k');
  const std::string file =
      "FLV\x01\x01\x00\x00\x00\x09\x00\x00\x00\x00"s + Tag(18, 0, metadata) + Tag(9, 0, frame) + Tag(9, 40, frame);
  // The second video tag comes in two writes, split in its body.
  const size_t split = file.size() - 10;
  EXPECT_EQ(VykC_RTMP_Write(record.get(), file.data(), static_cast<int>(split)), static_cast<int>(split));
  // Only the metadata and the first frame are complete, so nothing of the second frame is sent
  // yet.
  EXPECT_EQ(record.socket().writes.size(), 2u);
  EXPECT_EQ(VykC_RTMP_Write(record.get(), file.data() + split, 10), 10);
  const auto& writes = record.socket().writes;
  ASSERT_EQ(writes.size(), 3u);
  // The length 0x1E is 30: 16 bytes for the @setDataFrame string put in front and 14 of metadata.
  EXPECT_EQ(writes[0].substr(0, 8), "\x04\x00\x00\x00\x00\x00\x1E\x12"s);
  EXPECT_EQ(writes[0].substr(12), "\x02\x00\x0D@setDataFrame"s + metadata);
  EXPECT_EQ(writes[1].substr(0, 8), "\x04\x00\x00\x00\x00\x00\x19\x09"s);  // Format 0 at time 0.
  // The top two bits of 0x84 are the format, 2, and the low six the chunk stream, 4. Only the time
  // difference follows, 0x28 or 40 ms.
  EXPECT_EQ(writes[2].substr(0, 4), "\x84\x00\x00\x28"s);                  // The same length: format 2.
  // Five bytes cannot hold an 11-byte tag header, so none are taken.
  EXPECT_EQ(VykC_RTMP_Write(record.get(), file.data(), 5), 0);
}

}  // namespace
