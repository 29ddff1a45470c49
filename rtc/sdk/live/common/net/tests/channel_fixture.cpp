/*
 * Runs media through an RTMP channel and nginx in both directions and reduces the results to
 * packet lists that can be compared with ffprobe's view of the source file. Playing has ffmpeg
 * publish and the channel read; publishing has the packetizer and the channel send while ffprobe
 * plays. Timestamps are shifted by kOffsetMs, so that the streams cross the limit of the 24-bit
 * time field.
 */
#include "rtc/sdk/live/common/net/tests/channel_fixture.h"

#include <sys/stat.h>

#include <fstream>

#include "rtc/sdk/live/common/net/rtmp_chunk_packetizer.h"
#include "tests/support/home.h"
#include "tests/support/process.h"

namespace mistra::live {

std::vector<ProbedPacket> OfType(const std::vector<ProbedPacket>& packets, const std::string& type, int64_t offset) {
  std::vector<ProbedPacket> kept;
  // Packets are taken by value because the shift changes them; with kOffsetMs a source time of 40
  // becomes 16777040.
  for (ProbedPacket packet : packets) {
    if (packet.codec_type != type) continue;
    packet.dts += offset;
    packet.pts += offset;
    kept.push_back(packet);
  }
  return kept;
}

// What a received media message is as ffprobe would report it; nothing for sequence headers and data.
std::optional<ProbedPacket> AsProbed(const RTMPPacket& packet) {
  const std::string body(packet.body, packet.body_size);
  // An FLV video body has five bytes in front of its payload, and a second byte of 1 marks coded
  // frames, where 0 marks the sequence header.
  if (packet.packet_type == RTMP_PACKET_TYPE_VIDEO && body.size() > 5 && body[1] == 1) {
    int32_t composition =
        (static_cast<uint8_t>(body[2]) << 16 | static_cast<uint8_t>(body[3]) << 8 | static_cast<uint8_t>(body[4]));
    // The composition time is a signed 24-bit number, so the sign is extended by hand: 0xFFFFD8 is
    // 16777176, and less 16777216 it becomes -40.
    if (composition & 0x800000) composition -= 0x1000000;
    return ProbedPacket{"video", packet.timestamp, int64_t{packet.timestamp} + composition,
                        live_test::Md5(body.substr(5))};
  }
  // AAC has a two-byte header, again with 1 in the second byte for raw frames. Audio is not
  // reordered, so both times are the message's own.
  if (packet.packet_type == RTMP_PACKET_TYPE_AUDIO && body.size() > 2 && body[1] == 1) {
    return ProbedPacket{"audio", packet.timestamp, packet.timestamp, live_test::Md5(body.substr(2))};
  }
  return std::nullopt;
}

// Plays `stream` through `channel_url` while ffmpeg publishes the source to nginx; what arrived, as ffprobe would
// show it.
std::vector<ProbedPacket> RtmpChannelThroughNginx::PlayFromFfmpeg(const std::string& stream,
                                                                  const std::string& channel_url,
                                                                  ChannelType channel_type) {
  const std::string url = nginx_.Url(stream);
  RTMPChannel channel;
  EXPECT_EQ(channel.Connect({.url = channel_url, .domain_url = url, .channel_type = channel_type}),
            RTMPChannel::kSuccess);
  EXPECT_GT(channel.GetStreamId(), 0);
  if (!nginx_.WaitForPlayer(stream)) return {};

  // ffmpeg starts and waits for its input, so that the stream begins while the channel's reads are young.
  const std::filesystem::path fifo = test_support::Home() / (stream + ".fifo");
  // The pipe has to exist before ffmpeg is started with it as input.
  EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  test_support::ChildProcess ffmpeg({"ffmpeg", "-hide_banner", "-loglevel", "error", "-f", "flv", "-i", fifo.string(),
                                     "-c", "copy", "-output_ts_offset", std::to_string(kOffsetMs / 1000.0), "-f", "flv",
                                     url});
  {
    // Opening the pipe for writing blocks until ffmpeg has opened it for reading. The enclosing
    // scope then closes it, which is how ffmpeg learns that its input has ended.
    std::ofstream input(fifo, std::ios::binary);
    std::ifstream file(source_, std::ios::binary);
    input << file.rdbuf();
  }
  std::vector<ProbedPacket> received;
  RTMPChannel::ErrorCode error = RTMPChannel::kUnknown;
  // A live stream does not end for its players; a tunnel keeps answering its polls.
  while (received.size() < expected_.size()) {
    auto packet = channel.ReadNextPacket(&error);
    // A failed read ends the loop early; the short list then fails the comparison in ExpectSource.
    if (!packet) break;
    if (auto probed = AsProbed(*packet)) received.push_back(*probed);
  }
  EXPECT_EQ(ffmpeg.Wait(), 0) << ffmpeg.Errors();
  return received;
}

void RtmpChannelThroughNginx::ExpectSource(const std::vector<ProbedPacket>& received) const {
  // Video and audio are compared apart, so how the two were interleaved on the way does not
  // matter.
  for (const char* type : {"video", "audio"}) {
    EXPECT_EQ(OfType(received, type, 0), OfType(expected_, type, kOffsetMs)) << type;
  }
  ASSERT_FALSE(received.empty());
  // Proves that the run went past the 24-bit limit: 16777215 less the offset is 215, so the last
  // video packet must lie more than 215 ms into the source.
  EXPECT_GT(OfType(received, "video", 0).back().dts, 0xFFFFFF);
}

std::vector<ProbedPacket> RtmpChannelThroughNginx::PublishToFfmpeg(const std::string& stream,
                                                                   const std::string& channel_url,
                                                                   ChannelType channel_type) {
  const std::string url = nginx_.Url(stream);
  // The player is started first and waited for, so that it is there when the first frame is sent.
  test_support::ChildProcess ffprobe(live_test::ProbeCommand(url));
  if (!nginx_.WaitForPlayer(stream)) return {};

  RTMPChannel channel;
  if (channel.Connect({.url = channel_url, .domain_url = url, .publish = 1, .channel_type = channel_type}) !=
      RTMPChannel::kSuccess) {
    ADD_FAILURE() << "no connection through " << channel_url;
    return {};
  }
  channel.SetChunkSize(4096);
  EXPECT_EQ(channel.GetChunkSize(), 4096);
  RTMPChunkPacketizer packetizer;
  // Channel and packetizer hold their chunk sizes separately, and the two must agree; the
  // packetizer would otherwise cut at its default of 256.
  packetizer.SetChunkSize(4096);
  // The stream id is taken from the connected channel, so this must follow Connect.
  packetizer.SetStreamID(channel.GetStreamId());
  packetizer.SetMetaData({{"encoder", "quillon"}});
  const auto send = [&](RTMPChunkList chunks) {
    for (auto& chunk : chunks) EXPECT_EQ(channel.SendChunk(std::move(chunk)), RTMPChannel::kSuccess);
  };
  // FlvSource keeps a reference to the tags, so they need a named variable that outlives it.
  const std::vector<FlvTag> tags = live_test::ReadFlvTags(source_);
  FlvSource(tags).Play(
      kOffsetMs, [&](const video::VideoFrame& frame) { send(packetizer.SplitVideoFrame(frame)); },
      [&](const LiveAudioFrame& frame) { send(packetizer.SplitAudioFrame(frame)); });
  send(packetizer.SplitMessage("caption", CopyOnWriteBuffer(std::string_view("hello"))));
  channel.Close();

  // Having exited is enough here, whatever the exit code; the error output is kept for the test to
  // examine.
  EXPECT_TRUE(ffprobe.Wait().has_value());
  last_ffprobe_errors_ = ffprobe.Errors();
  return live_test::ParseProbe(ffprobe.Output());
}

}  // namespace mistra::live
