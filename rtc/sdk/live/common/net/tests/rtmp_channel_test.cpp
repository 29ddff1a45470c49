#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <thread>

#include "rtc/sdk/live/common/net/rtmp/rtmp.h"
#include "rtc/sdk/live/common/net/rtmp_channel.h"
#include "rtc/sdk/live/common/net/rtmp_chunk_packetizer.h"
#include "rtc/sdk/live/common/net/tests/channel_fixture.h"
#include "rtc/sdk/live/common/net/tests/media_fixture.h"
#include "tests/service/live/nginx_rtmp.h"
#include "tests/service/live/rtmp_fronts.h"
#include "tests/service/live/scripted_rtmp_server.h"
#include "tests/service/test_service.h"
#include "tests/support/home.h"
#include "tests/support/process.h"

namespace mistra::live {
namespace {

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
  const std::vector<ProbedPacket> played = PublishToFfmpeg("to_ffmpeg", nginx_.Url("to_ffmpeg"));
  for (const char* type : {"video", "audio"}) {
    EXPECT_EQ(OfType(played, type, 0), OfType(expected_, type, kOffsetMs)) << type << "\n" << last_ffprobe_errors_;
  }
}

TEST_F(RtmpChannelThroughNginx, AStreamReadAsFlvBytesIsTheFileThatFfmpegPublished) {
  const std::string url = nginx_.Url("as_flv");
  RTMP* rtmp = VykC_RTMP_Alloc();
  VykC_RTMP_Init(rtmp, 0);
  rtmp->link.flags |= RTMP_LF_LIVE;
  ASSERT_TRUE(VykC_RTMP_SetupURL(rtmp, url.c_str(), url.c_str()));
  ASSERT_TRUE(VykC_RTMP_Connect(rtmp, nullptr) && VykC_RTMP_ConnectStream(rtmp, 0));
  ASSERT_TRUE(nginx_.WaitForPlayer("as_flv"));
  test_support::ChildProcess ffmpeg(
      {"ffmpeg", "-hide_banner", "-loglevel", "error", "-re", "-i", source_.string(), "-c", "copy", "-f", "flv", url});
  // Reads end when the stream has been silent for the socket's time-out.
  std::string flv;
  char buffer[3000];
  for (int read; (read = VykC_RTMP_Read(rtmp, buffer, sizeof buffer)) > 0;)
    flv.append(buffer, static_cast<size_t>(read));
  VykC_RTMP_Close(rtmp);
  VykC_RTMP_Free(rtmp);
  EXPECT_EQ(ffmpeg.Wait(), 0);
  const std::filesystem::path file = test_support::Home() / "read.flv";
  test_support::WriteFile(file, flv);
  const auto read = live_test::ParseProbe(test_support::OutputOf(live_test::ProbeCommand(file.string())));
  for (const char* type : {"video", "audio"}) {
    std::vector<std::string> got;
    std::vector<std::string> sent;
    for (const auto& packet : OfType(read, type, 0)) got.push_back(packet.hash);
    for (const auto& packet : OfType(expected_, type, 0)) sent.push_back(packet.hash);
    EXPECT_EQ(got, sent) << type;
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

TEST(RtmpChannel, AnEscapedBracketedHostIsUnescapedAndTheRestLeftAlone) {
  service::TestService service;
  auto& server = service.Use<service::ScriptedRtmpServer>();
  const std::string port = std::to_string(server.port());
  RTMPChannel channel;
  // Only the host's brackets are unescaped; an escape in the path is the library's to decode.
  const std::string url = "rtmp://%5B127.0.0.1%5D:" + port + "/app/%5Bx%5D";
  ASSERT_EQ(channel.Connect({.url = url, .domain_url = url}), RTMPChannel::kSuccess);
  EXPECT_EQ(channel.GetConnectStats().server_address, "127.0.0.1");
  std::vector<std::string> played;
  for (const auto& request : server.Requests()) {
    if (request.what == "play") played = request.strings;
  }
  EXPECT_EQ(played, (std::vector<std::string>{"play", "[x]"}));
  channel.Close();
  EXPECT_EQ(channel.GetStreamId(), -1);
}

}  // namespace
}  // namespace mistra::live
