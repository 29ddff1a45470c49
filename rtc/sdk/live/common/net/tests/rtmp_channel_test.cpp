#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <thread>

#include "rtc/sdk/live/common/net/rtmp_channel.h"
#include "rtc/sdk/live/common/net/rtmp_chunk_packetizer.h"
#include "rtc/sdk/live/common/net/tests/media_fixture.h"
#include "tests/service/live/nginx_rtmp.h"
#include "tests/service/live/rtmp_fronts.h"
#include "tests/service/test_service.h"
#include "tests/support/home.h"
#include "tests/support/process.h"

namespace mistra::live {
namespace {

using live_test::FlvTag;
using live_test::ProbedPacket;

// Both directions start 215 ms before the 24-bit timestamp field overflows.
constexpr uint32_t kOffsetMs = 16777000;

std::vector<ProbedPacket> OfType(const std::vector<ProbedPacket>& packets, const std::string& type, int64_t offset) {
  std::vector<ProbedPacket> kept;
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
  if (packet.packet_type == RTMP_PACKET_TYPE_VIDEO && body.size() > 5 && body[1] == 1) {
    int32_t composition =
        (static_cast<uint8_t>(body[2]) << 16 | static_cast<uint8_t>(body[3]) << 8 | static_cast<uint8_t>(body[4]));
    if (composition & 0x800000) composition -= 0x1000000;
    return ProbedPacket{"video", packet.timestamp, int64_t{packet.timestamp} + composition,
                        live_test::Md5(body.substr(5))};
  }
  if (packet.packet_type == RTMP_PACKET_TYPE_AUDIO && body.size() > 2 && body[1] == 1) {
    return ProbedPacket{"audio", packet.timestamp, packet.timestamp, live_test::Md5(body.substr(2))};
  }
  return std::nullopt;
}

// The frames of an FLV file as an encoder hands them to the pusher: Annex B video with the parameter sets in front of
// key frames, raw AAC after one sequence header.
class FlvSource {
 public:
  explicit FlvSource(const std::vector<FlvTag>& tags) : tags_(tags) {}

  template <class Video, class Audio>
  void Play(uint32_t offset, Video video, Audio audio) {
    static const int kRates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000};
    std::string parameter_sets;
    for (const FlvTag& tag : tags_) {
      const auto byte = [&](size_t i) { return static_cast<uint8_t>(tag.data.at(i)); };
      if (tag.type == 9 && byte(1) == 0) {
        parameter_sets = ParameterSets(tag.data.substr(5));
      } else if (tag.type == 9) {
        video::VideoFrame frame;
        std::string annex_b = (byte(0) >> 4) == 1 ? parameter_sets : "";
        for (size_t at = 5; at + 4 <= tag.data.size();) {
          const size_t size = byte(at) << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3);
          annex_b += std::string("\0\0\0\1", 4) + tag.data.substr(at + 4, size);
          at += 4 + size;
        }
        int32_t composition = byte(2) << 16 | byte(3) << 8 | byte(4);
        if (composition & 0x800000) composition -= 0x1000000;
        frame.data = CopyOnWriteBuffer(annex_b);
        frame.dts = tag.timestamp + offset;
        frame.pts = frame.dts + static_cast<uint64_t>(composition);
        frame.frame_type = (byte(0) >> 4) == 1 ? video::VideoFrameType::kIdr : video::VideoFrameType::kP;
        frame.width = 320;
        frame.height = 240;
        video(frame);
      } else if (tag.type == 8) {
        LiveAudioFrame frame;
        frame.frame = std::make_unique<audio::AudioFrame>();
        frame.frame->timestamp_ms = tag.timestamp + offset;
        if (byte(1) == 0) {
          frame.type = LiveAudioFrame::kSequenceHeader;
          frame.frame->sample_rate = kRates[(byte(2) & 7) << 1 | byte(3) >> 7];
          frame.frame->channels = (byte(3) >> 3) & 15;
        } else {
          frame.frame->data = CopyOnWriteBuffer(tag.data.substr(2));
        }
        audio(frame);
      }
    }
  }

 private:
  // The SPS and PPS of an avcC record, each behind a start code.
  static std::string ParameterSets(const std::string& record) {
    std::string annex_b;
    size_t at = 5;
    for (int list = 0; list < 2; ++list) {
      const int count = static_cast<uint8_t>(record.at(at++)) & (list == 0 ? 0x1F : 0xFF);
      for (int i = 0; i < count; ++i) {
        const size_t size = static_cast<uint8_t>(record.at(at)) << 8 | static_cast<uint8_t>(record.at(at + 1));
        annex_b += std::string("\0\0\0\1", 4) + record.substr(at + 2, size);
        at += 2 + size;
      }
    }
    return annex_b;
  }

  const std::vector<FlvTag>& tags_;
};

class RtmpChannelThroughNginx : public testing::Test {
 protected:
  RtmpChannelThroughNginx()
      : nginx_(service_.Use<service::NginxRtmp>()),
        source_(live_test::MakeFlv(test_support::Home(), 2)),
        expected_(live_test::ParseProbe(test_support::OutputOf(live_test::ProbeCommand(source_.string())))) {}

  std::vector<ProbedPacket> PlayFromFfmpeg(const std::string& stream, const std::string& channel_url);
  void ExpectSource(const std::vector<ProbedPacket>& received) const;

  service::TestService service_;
  service::NginxRtmp& nginx_;
  std::filesystem::path source_;
  std::vector<ProbedPacket> expected_;
};

// Plays `stream` through `channel_url` while ffmpeg publishes the source to nginx; what arrived, as ffprobe would
// show it.
std::vector<ProbedPacket> RtmpChannelThroughNginx::PlayFromFfmpeg(const std::string& stream,
                                                                  const std::string& channel_url) {
  const std::string url = nginx_.Url(stream);
  RTMPChannel channel;
  EXPECT_EQ(channel.Connect({.url = channel_url, .domain_url = url}), RTMPChannel::kSuccess);
  EXPECT_GT(channel.GetStreamId(), 0);
  if (!nginx_.WaitForPlayer(stream)) return {};

  // ffmpeg starts and waits for its input, so that the stream begins while the channel's reads are young.
  const std::filesystem::path fifo = test_support::Home() / (stream + ".fifo");
  EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  test_support::ChildProcess ffmpeg({"ffmpeg", "-hide_banner", "-loglevel", "error", "-f", "flv", "-i", fifo.string(),
                                     "-c", "copy", "-output_ts_offset", std::to_string(kOffsetMs / 1000.0), "-f", "flv",
                                     url});
  {
    std::ofstream input(fifo, std::ios::binary);
    std::ifstream file(source_, std::ios::binary);
    input << file.rdbuf();
  }
  std::vector<ProbedPacket> received;
  RTMPChannel::ErrorCode error = RTMPChannel::kUnknown;
  // A live stream does not end for its players; a tunnel keeps answering its polls.
  while (received.size() < expected_.size()) {
    auto packet = channel.ReadNextPacket(&error);
    if (!packet) break;
    if (auto probed = AsProbed(*packet)) received.push_back(*probed);
  }
  EXPECT_EQ(ffmpeg.Wait(), 0) << ffmpeg.Errors();
  return received;
}

void RtmpChannelThroughNginx::ExpectSource(const std::vector<ProbedPacket>& received) const {
  for (const char* type : {"video", "audio"}) {
    EXPECT_EQ(OfType(received, type, 0), OfType(expected_, type, kOffsetMs)) << type;
  }
  ASSERT_FALSE(received.empty());
  EXPECT_GT(OfType(received, "video", 0).back().dts, 0xFFFFFF);
}

TEST_F(RtmpChannelThroughNginx, PlaysWhatFfmpegPublishesAcrossTheTimestampOverflow) {
  ExpectSource(PlayFromFfmpeg("from_ffmpeg", nginx_.Url("from_ffmpeg")));
}

TEST_F(RtmpChannelThroughNginx, PlaysThroughAnHttpTunnel) {
  service::RtmpHttpTunnel tunnel(service_, nginx_.port());
  ExpectSource(PlayFromFfmpeg("tunnelled", "rtmpt://127.0.0.1:" + std::to_string(tunnel.port()) + "/live/tunnelled"));
  const std::vector<std::string> requests = tunnel.Requests();
  ASSERT_GE(requests.size(), 3u);
  EXPECT_EQ(requests[0], "open");
  EXPECT_EQ(requests[1], "send 1537");
}

TEST_F(RtmpChannelThroughNginx, PlaysThroughASocks4Proxy) {
  const auto& proxy = service_.Use<service::Socks4Proxy>();
  ExpectSource(PlayFromFfmpeg("proxied", nginx_.Url("proxied") + " socks=127.0.0.1:" + std::to_string(proxy.port())));
  EXPECT_EQ(proxy.Requests(), std::vector<std::string>{"127.0.0.1:" + std::to_string(nginx_.port())});
}

TEST_F(RtmpChannelThroughNginx, PublishesWhatFfmpegPlaysAcrossTheTimestampOverflow) {
  const std::string url = nginx_.Url("to_ffmpeg");
  test_support::ChildProcess ffprobe(live_test::ProbeCommand(url));
  ASSERT_TRUE(nginx_.WaitForPlayer("to_ffmpeg"));

  RTMPChannel channel;
  ASSERT_EQ(channel.Connect({.url = url, .domain_url = url, .publish = 1}), RTMPChannel::kSuccess);
  channel.SetChunkSize(4096);
  EXPECT_EQ(channel.GetChunkSize(), 4096);
  RTMPChunkPacketizer packetizer;
  packetizer.SetChunkSize(4096);
  packetizer.SetStreamID(channel.GetStreamId());
  packetizer.SetMetaData({{"encoder", "quillon"}});
  const auto send = [&](RTMPChunkList chunks) {
    for (auto& chunk : chunks) ASSERT_EQ(channel.SendChunk(std::move(chunk)), RTMPChannel::kSuccess);
  };
  const std::vector<FlvTag> tags = live_test::ReadFlvTags(source_);
  FlvSource(tags).Play(
      kOffsetMs, [&](const video::VideoFrame& frame) { send(packetizer.SplitVideoFrame(frame)); },
      [&](const LiveAudioFrame& frame) { send(packetizer.SplitAudioFrame(frame)); });
  send(packetizer.SplitMessage("caption", CopyOnWriteBuffer(std::string_view("hello"))));
  channel.Close();

  ASSERT_TRUE(ffprobe.Wait().has_value());
  const std::vector<ProbedPacket> played = live_test::ParseProbe(ffprobe.Output());
  for (const char* type : {"video", "audio"}) {
    EXPECT_EQ(OfType(played, type, 0), OfType(expected_, type, kOffsetMs)) << type << "\n" << ffprobe.Errors();
  }
}

// The state of a thread of this process: 'S' while it sleeps in a blocking call.
char ThreadState(pid_t thread) {
  std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
  const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t name_end = text.rfind(')');
  return name_end == std::string::npos || name_end + 2 >= text.size() ? '?' : text[name_end + 2];
}

TEST_F(RtmpChannelThroughNginx, ShutdownFreesABlockedReadAtOnce) {
  const std::string url = nginx_.Url("silent");
  RTMPChannel channel;
  ASSERT_EQ(channel.Connect({.url = url, .domain_url = url}), RTMPChannel::kSuccess);
  std::atomic<pid_t> reader_id = 0;
  std::atomic<bool> done = false;
  RTMPChannel::ErrorCode error = RTMPChannel::kSuccess;
  RTMPChannel::Packet packet;
  std::thread reader([&] {
    reader_id = gettid();
    packet = channel.ReadNextPacket(&error);
    done = true;
  });
  // Nobody publishes, so the read blocks until its time-out of seconds unless it is shut down.
  ASSERT_TRUE(test_support::WaitFor([&] { return reader_id != 0 && ThreadState(reader_id) == 'S'; }));
  channel.Shutdown();
  EXPECT_TRUE(test_support::WaitFor([&] { return done.load(); }, std::chrono::milliseconds(2500)));
  reader.join();
  EXPECT_EQ(packet, nullptr);
  EXPECT_EQ(error, RTMPChannel::kReadFailed);
  EXPECT_FALSE(channel.IsRtmpVaild());
  EXPECT_EQ(channel.SendChunk(std::make_unique<RTMPChunkItem>()), RTMPChannel::kInvalidState);
}

TEST(RtmpChannel, RefusesBadUrlsAndNamesItsErrors) {
  RTMPChannel channel;
  const std::string base = "rtmp://127.0.0.1:1/live/";
  EXPECT_EQ(channel.Connect({.url = ""}), RTMPChannel::kInvalidParams);
  EXPECT_EQ(channel.Connect({.url = base + std::string(2048 - base.size(), 's')}), RTMPChannel::kInvalidParams);
  EXPECT_EQ(channel.Connect({.url = "nothing", .domain_url = "nothing"}), RTMPChannel::kInitFailed);
  EXPECT_EQ(
      channel.Connect({.url = "rtmp://unknown-host.test/live/s", .domain_url = "rtmp://unknown-host.test/live/s"}),
      RTMPChannel::kDnsFailed);

  RTMPChannel::ErrorCode untouched = RTMPChannel::kStreamEof;
  EXPECT_EQ(channel.ReadNextPacket(&untouched), nullptr);
  EXPECT_EQ(untouched, RTMPChannel::kStreamEof);

  EXPECT_EQ(RTMPChannel::TransformErrorCode(-7), RTMPChannel::kStreamEof);
  EXPECT_EQ(RTMPChannel::TransformErrorCode(0), RTMPChannel::kUnknown);
  EXPECT_EQ(RTMPChannel::TransformErrorCode(-8), RTMPChannel::kUnknown);
  EXPECT_EQ(RTMPChannel::ErrorCodeToString(0), "sucess");
  EXPECT_EQ(RTMPChannel::ErrorCodeToString(-8), "stream EOF");
  EXPECT_EQ(RTMPChannel::ErrorCodeToString(-12), "server refuse");
}

}  // namespace
}  // namespace mistra::live
