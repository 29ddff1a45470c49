#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <mutex>

#include "platform/net/resolver.h"
#include "platform/system/settings.h"
#include "rtc/webrtc/skarn/skarn_connection.h"
#include "rtc/webrtc/skarn/skarn_connection_impl.h"
#include "tests/service/skarn/edge_server.h"
#include "tests/service/test_service.h"
#include "tests/support/home.h"
#include "tests/support/process.h"
#include "tests/support/wait.h"

using namespace std::chrono_literals;
using skarn::SkarnConnection;
namespace lw = mistra::lite_webrtc;

namespace {

constexpr char kStreamPath[] = "live.test/app/stream";
constexpr char kUrl[] = "webrtc://live.test/app/stream";

// NAL units of an Annex B frame, whatever its start codes.
std::vector<std::string> NalUnits(const std::string& frame) {
  std::vector<std::string> units;
  size_t begin = std::string::npos;
  for (size_t at = 0; at + 3 <= frame.size(); ++at) {
    if (frame[at] == 0 && frame[at + 1] == 0 && frame[at + 2] == 1) {
      if (begin != std::string::npos) {
        size_t end = at;
        while (end > begin && frame[end - 1] == 0) --end;
        units.push_back(frame.substr(begin, end - begin));
      }
      begin = at + 3;
      at += 2;
    }
  }
  if (begin != std::string::npos) units.push_back(frame.substr(begin));
  return units;
}

std::filesystem::path MakeStream(const std::string& name, const std::string& size, int kbps) {
  const std::filesystem::path file = test_support::Home() / (name + ".ts");
  test_support::ChildProcess ffmpeg({"ffmpeg",
                                     "-v",
                                     "error",
                                     "-f",
                                     "lavfi",
                                     "-i",
                                     "testsrc2=size=" + size + ":rate=30",
                                     "-f",
                                     "lavfi",
                                     "-i",
                                     "sine=frequency=440:sample_rate=48000",
                                     "-t",
                                     "6",
                                     "-c:v",
                                     "libx264",
                                     "-preset",
                                     "veryfast",
                                     "-g",
                                     "30",
                                     "-bf",
                                     "0",
                                     "-b:v",
                                     std::to_string(kbps) + "k",
                                     "-c:a",
                                     "aac",
                                     "-ac",
                                     "2",
                                     "-b:a",
                                     "64k",
                                     "-f",
                                     "mpegts",
                                     file.string()});
  EXPECT_EQ(ffmpeg.Wait(), 0) << ffmpeg.Errors();
  return file;
}

struct Frame {
  std::string data;
  int64_t dts;
  bool key;
  int64_t index;
};

class Player : public SkarnConnection::Client {
 public:
  void OnEncodedVideo(std::unique_ptr<mistra::video::VideoFrame> frame) override {
    const std::lock_guard lock(mutex);
    frames.push_back({std::string(reinterpret_cast<const char*>(frame->data.data()), frame->data.size()),
                      static_cast<int64_t>(frame->dts), frame->frame_type == mistra::video::VideoFrameType::kIdr,
                      frame->unwrapped_frame_index});
  }
  void OnEncodedAudio(std::unique_ptr<mistra::audio::AudioPacket> packet) override {
    const std::lock_guard lock(mutex);
    audio_headers += packet->aac_packet_type == mistra::audio::AacPacketType::kSequenceHeader;
    ++audio;
  }
  void OnError(lw::RtcError error) override {
    const std::lock_guard lock(mutex);
    errors.push_back(error);
  }
  void OnNetState(lw::NetState state) override {
    const std::lock_guard lock(mutex);
    states.push_back(state);
  }
  void OnBoundToUuid(const std::string& uuid) override {
    const std::lock_guard lock(mutex);
    uuids.push_back(uuid);
  }
  void OnSwitchStreamResult(const std::string& stream, lw::SwitchStreamResult result) override {
    const std::lock_guard lock(mutex);
    switches.emplace_back(stream, result);
  }

  size_t FrameCount() {
    const std::lock_guard lock(mutex);
    return frames.size();
  }
  bool Saw(lw::NetState state) {
    const std::lock_guard lock(mutex);
    return std::ranges::find(states, state) != states.end();
  }

  std::mutex mutex;
  std::vector<Frame> frames;
  int audio = 0, audio_headers = 0;
  std::vector<lw::RtcError> errors;
  std::vector<lw::NetState> states;
  std::vector<std::string> uuids;
  std::vector<std::pair<std::string, lw::SwitchStreamResult>> switches;
};

class SkarnPullTest : public testing::Test {
 protected:
  void SetUp() override { edge.AddStream(kStreamPath, {{"hd", MakeStream("hd", "640x360", 1500)}}); }

  void Start(const std::string& url = kUrl) {
    connection = SkarnConnection::Create(&player);
    SkarnConnection::Configuration configuration;
    configuration.url = url;
    connection->Start(configuration);
  }
  void Shape(double loss, std::chrono::milliseconds one_way) {
    service::LinkConditions conditions;
    conditions.loss = loss;
    conditions.delay = one_way;
    edge.down().Set(conditions);
    edge.up().Set(conditions);
  }
  // Every frame the player got is one the server sent, byte for byte, in order.
  void ExpectUndamaged(const std::string& template_name = "hd") {
    const auto media = edge.media(kStreamPath, template_name);
    std::map<std::vector<std::string>, bool> source;
    for (const auto& frame : media->video) source[NalUnits(frame.data)] = frame.key;
    const std::lock_guard lock(player.mutex);
    for (size_t i = 0; i < player.frames.size(); ++i) {
      const Frame& frame = player.frames[i];
      EXPECT_EQ(frame.index, static_cast<int64_t>(i + 1));
      if (i > 0) {
        EXPECT_GT(frame.dts, player.frames[i - 1].dts);
      }
      const auto found = source.find(NalUnits(frame.data));
      ASSERT_TRUE(found != source.end()) << "frame " << i << " at " << frame.dts << " of " << frame.data.size()
                                         << " bytes";
      EXPECT_EQ(found->second, frame.key);
    }
  }

  service::TestService service;
  service::skarn::EdgeServer& edge = service.Use<service::skarn::EdgeServer>();
  Player player;
  std::unique_ptr<SkarnConnection> connection;
};

}  // namespace

TEST_F(SkarnPullTest, PullsWholeFramesAndAudioAndStops) {
  Start();
  ASSERT_TRUE(test_support::WaitFor([&] { return player.FrameCount() >= 60; }));
  EXPECT_TRUE(player.Saw(lw::NetState::kConnecting));
  EXPECT_TRUE(player.Saw(lw::NetState::kConnected));
  ASSERT_TRUE(test_support::WaitFor([&] { return connection->GetStats().video_receive_bitrate > 0; }));
  const lw::Stats stats = connection->GetStats();
  EXPECT_EQ(stats.signal_server_ip, "127.0.0.1");
  EXPECT_EQ(stats.stream_server_ip, "127.0.0.1");
  connection->Stop();
  ASSERT_TRUE(test_support::WaitFor([&] { return edge.sessions() == 0; }));
  EXPECT_EQ(edge.counters().stops, 1);
  ExpectUndamaged();
  const std::lock_guard lock(player.mutex);
  EXPECT_TRUE(player.frames.front().key);
  EXPECT_GT(player.audio, 50);
  EXPECT_EQ(player.audio_headers, 1);
  EXPECT_TRUE(player.errors.empty());
  ASSERT_EQ(player.uuids.size(), 1u);
  EXPECT_EQ(player.uuids[0].size(), 16u + 1 + 24);
}

TEST_F(SkarnPullTest, TenPercentLossAtAHundredMillisecondsRoundTripLosesNoFrame) {
  Shape(0.10, 50ms);
  Start();
  ASSERT_TRUE(test_support::WaitFor([&] { return player.FrameCount() >= 240; }, 120s));
  connection->Stop();
  const auto counters = edge.counters();
  ExpectUndamaged();
  const std::lock_guard lock(player.mutex);
  const int64_t last = player.frames.back().dts, first = player.frames.front().dts;
  const auto sent =
      std::ranges::count_if(counters.video_sent, [&](int64_t dts) { return dts >= first && dts <= last; });
  EXPECT_GE(static_cast<double>(player.frames.size()), 0.99 * static_cast<double>(sent))
      << player.frames.size() << " of " << sent;
  EXPECT_GT(counters.retransmitted, 0);
  EXPECT_GT(counters.fec_packets, 0);
  EXPECT_GT(counters.dlrrs, 0);
  EXPECT_GT(counters.transport_feedback, 0);
}

TEST_F(SkarnPullTest, RepairByFecAloneAndByRetransmissionAlone) {
  struct Case {
    bool retransmits, fec;
  };
  for (const Case c : {Case{false, true}, Case{true, false}}) {
    SCOPED_TRACE(c.fec ? "FEC" : "NACK");
    edge.SetSettings({.retransmits = c.retransmits, .fec = c.fec});
    Shape(0.03, 20ms);
    player.frames.clear();
    Start();
    uint32_t fec = 0, arq = 0;
    ASSERT_TRUE(test_support::WaitFor(
        [&] {
          const lw::Stats stats = connection->GetStats();
          fec += stats.video_fec_recovered + stats.audio_fec_recovered;
          arq += stats.video_arq_recovered + stats.audio_arq_recovered;
          return (c.fec ? fec : arq) > 0 && player.FrameCount() > 30;
        },
        120s));
    EXPECT_EQ(c.fec ? arq : fec, 0u);
    connection->Stop();
    ExpectUndamaged();
  }
}
