/*
 * Pulls generated streams from a local edge server through the public connection interface, over
 * links with chosen loss, delay or black-out. A recording client collects what the callbacks
 * deliver, and the tests compare it with the server's media and counters. The fixture publishes
 * one template before each test. Since callbacks arrive on the connection's threads, tests wait
 * for conditions and read the recordings under the player's mutex. They cover repair,
 * reconnection, template switches, signalling errors, the RTCP sent back and audio playback
 * through the jitter buffer.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>

#include "platform/net/resolver.h"
#include "platform/system/settings.h"
#include "rtc/sdk/live/common/audio/audio_decoder.h"
#include "rtc/sdk/live/common/audio/skarn_audio_jitter_buffer.h"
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

// The same stream as kUrl without its scheme, which is how the edge server keys its media.
constexpr char kStreamPath[] = "live.test/app/stream";
constexpr char kUrl[] = "webrtc://live.test/app/stream";

// NAL units of an Annex B frame, whatever its start codes.
std::vector<std::string> NalUnits(const std::string& frame) {
  std::vector<std::string> units;
  // npos means that no start code has been met yet, so bytes before the first one belong to no
  // unit.
  size_t begin = std::string::npos;
  for (size_t at = 0; at + 3 <= frame.size(); ++at) {
    if (frame[at] == 0 && frame[at + 1] == 0 && frame[at + 2] == 1) {
      if (begin != std::string::npos) {
        // Zeros before a start code are not part of the unit. With 00 00 00 01 A 00 00 00 01 B the
        // second match is at index 6, and stepping back over the zero at index 5 leaves just A.
        size_t end = at;
        while (end > begin && frame[end - 1] == 0) --end;
        units.push_back(frame.substr(begin, end - begin));
      }
      begin = at + 3;
      // Together with the loop's own increment this moves on to the first byte after the start
      // code.
      at += 2;
    }
  }
  if (begin != std::string::npos) units.push_back(frame.substr(begin));
  return units;
}

// Encodes six seconds of test picture and a 440 Hz tone at 30 frames a second. A key frame comes
// at least every 30 frames, and without B-frames the decoding order equals the display order. The
// file stays in the test home under the given name, where a later step can pick it up again.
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

// Records every callback. The connection calls it from its own threads, so each access takes the
// mutex.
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
    // With a jitter buffer set, packets are counted as usual and also handed to it for decoding.
    if (jitter_buffer) {
      auto copy = packet->Clone();
      audio_headers += copy->aac_packet_type == mistra::audio::AacPacketType::kSequenceHeader;
      ++audio;
      jitter_buffer->PutPacket(std::move(copy));
      return;
    }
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
  // Searches the whole history, so a state that has already passed still counts as seen.
  bool Saw(lw::NetState state) {
    const std::lock_guard lock(mutex);
    return std::ranges::find(states, state) != states.end();
  }

  // FrameCount and Saw lock it themselves, so they must not be called with it held. Stop must not
  // be either: it could wait for a callback that is itself waiting for this mutex.
  std::mutex mutex;
  mistra::live::SkarnAudioJitterBuffer* jitter_buffer = nullptr;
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
    // The delay applies in each direction, so 50 ms here makes a round trip of 100 ms.
    edge.down().Set(conditions);
    edge.up().Set(conditions);
  }
  // Every frame the player got is one the server sent, byte for byte, in order.
  void ExpectUndamaged(const std::vector<std::string>& templates = {"hd"}) {
    // Frames are looked up by their list of NAL units, since start codes may differ in length
    // between the two sides. The value tells whether the source frame was a key frame.
    std::map<std::vector<std::string>, bool> source;
    for (const std::string& name : templates) {
      for (const auto& frame : edge.media(kStreamPath, name)->video) source[NalUnits(frame.data)] = frame.key;
    }
    const std::lock_guard lock(player.mutex);
    for (size_t i = 0; i < player.frames.size(); ++i) {
      const Frame& frame = player.frames[i];
      // A reconnection is a new stream, counted from 1 again.
      if (i == 0 || frame.index == 1) {
        EXPECT_EQ(frame.index, 1);
        EXPECT_TRUE(frame.key);
      } else {
        // An index that skips a number would mean that a frame went missing between two delivered
        // ones.
        EXPECT_EQ(frame.index, player.frames[i - 1].index + 1);
        EXPECT_GT(frame.dts, player.frames[i - 1].dts);
      }
      const auto found = source.find(NalUnits(frame.data));
      // A failed ASSERT leaves this helper, not the calling test, which then carries on.
      ASSERT_TRUE(found != source.end()) << "frame " << i << " at " << frame.dts << " of " << frame.data.size()
                                         << " bytes";
      EXPECT_EQ(found->second, frame.key);
    }
  }

  service::TestService service;
  // Refers into service and is initialized from it, so it has to be declared after it.
  service::skarn::EdgeServer& edge = service.Use<service::skarn::EdgeServer>();
  Player player;
  std::unique_ptr<SkarnConnection> connection;
};

}  // namespace

TEST_F(SkarnPullTest, PullsWholeFramesAndAudioAndStops) {
  Start();
  // Sixty frames are two seconds of the stream, enough to pass more than one key frame.
  ASSERT_TRUE(test_support::WaitFor([&] { return player.FrameCount() >= 60; }));
  EXPECT_TRUE(player.Saw(lw::NetState::kConnecting));
  EXPECT_TRUE(player.Saw(lw::NetState::kConnected));
  ASSERT_TRUE(test_support::WaitFor([&] { return connection->GetStats().video_receive_bitrate > 0; }));
  const lw::Stats stats = connection->GetStats();
  EXPECT_EQ(stats.signal_server_ip, "127.0.0.1");
  EXPECT_EQ(stats.stream_server_ip, "127.0.0.1");
  connection->Stop();
  // Stop returns before the worker has sent its stop signal, so the server's view has to be waited
  // for.
  ASSERT_TRUE(test_support::WaitFor([&] { return edge.sessions() == 0; }));
  EXPECT_EQ(edge.counters().stops, 1);
  ExpectUndamaged();
  // Taken after Stop, never around it, because Stop may have to wait for a callback that needs
  // this mutex.
  const std::lock_guard lock(player.mutex);
  EXPECT_TRUE(player.frames.front().key);
  EXPECT_GT(player.audio, 50);
  EXPECT_EQ(player.audio_headers, 1);
  EXPECT_TRUE(player.errors.empty());
  ASSERT_EQ(player.uuids.size(), 1u);
  // A 16-character user fragment, the joining "_" and a 24-character password, 41 characters in
  // all.
  EXPECT_EQ(player.uuids[0].size(), 16u + 1 + 24);
}

TEST_F(SkarnPullTest, TenPercentLossAtAHundredMillisecondsRoundTripLosesNoFrame) {
  Shape(0.10, 50ms);
  Start();
  // 240 frames are eight seconds of video; the longer limit leaves room for repairs.
  ASSERT_TRUE(test_support::WaitFor([&] { return player.FrameCount() >= 240; }, 120s));
  connection->Stop();
  const auto counters = edge.counters();
  ExpectUndamaged();
  const std::lock_guard lock(player.mutex);
  // Only the span between the first and last delivered frame is compared. What the server sent
  // before the player's first frame or after its last is not a loss.
  const int64_t last = player.frames.back().dts, first = player.frames.front().dts;
  const auto sent =
      std::ranges::count_if(counters.video_sent, [&](int64_t dts) { return dts >= first && dts <= last; });
  // One percent is tolerated: of 240 frames sent in the span, at least 238 must have arrived.
  EXPECT_GE(static_cast<double>(player.frames.size()), 0.99 * static_cast<double>(sent))
      << player.frames.size() << " of " << sent;
  // Shows that the repair and feedback paths really ran, so that the result is not owed to a link
  // that happened to lose nothing.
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
    // Each round leaves the server one means of repair, which must then do the work alone.
    edge.SetSettings({.retransmits = c.retransmits, .fec = c.fec});
    Shape(0.03, 20ms);
    // Otherwise the second round would also check frames left from the first. No connection is
    // running at this point.
    player.frames.clear();
    Start();
    uint32_t fec = 0, arq = 0;
    ASSERT_TRUE(test_support::WaitFor(
        [&] {
          const lw::Stats stats = connection->GetStats();
          // Added up from one poll to the next, where the same statistics may be read twice. The
          // sums tell zero from non-zero and are not exact counts.
          fec += stats.video_fec_recovered + stats.audio_fec_recovered;
          arq += stats.video_arq_recovered + stats.audio_arq_recovered;
          return (c.fec ? fec : arq) > 0 && player.FrameCount() > 30;
        },
        120s));
    // The means of repair that was switched off must not have recovered anything.
    EXPECT_EQ(c.fec ? arq : fec, 0u);
    connection->Stop();
    ExpectUndamaged();
  }
}

TEST_F(SkarnPullTest, ReconnectsAfterABlackOut) {
  Start();
  ASSERT_TRUE(test_support::WaitFor([&] { return player.FrameCount() >= 30; }));
  service::LinkConditions dark;
  dark.black_out = true;
  edge.down().Set(dark);
  edge.up().Set(dark);
  ASSERT_TRUE(test_support::WaitFor([&] { return player.Saw(lw::NetState::kReconnecting); }));
  // Counted once the reconnection has begun, so the 60 further frames show that media resumed
  // after it.
  const size_t before = player.FrameCount();
  // Sets fresh conditions in both directions, which also ends the black-out.
  Shape(0, 0ms);
  ASSERT_TRUE(test_support::WaitFor([&] { return player.FrameCount() >= before + 60; }));
  connection->Stop();
  ExpectUndamaged();
  const std::lock_guard lock(player.mutex);
  // A loss that a reconnection cures is not reported as an error.
  EXPECT_TRUE(player.errors.empty());
  EXPECT_GE(player.uuids.size(), 2u);  // A new offer for the new attempt.
  EXPECT_NE(player.uuids[0], player.uuids[1]);
  // The state must have gone back from kReconnecting, since kConnected is announced only on a
  // change.
  EXPECT_EQ(player.states.back(), lw::NetState::kConnected);
}

TEST_F(SkarnPullTest, SwitchesToAnotherTemplateOnRequest) {
  // Publishes the path again with two templates. The first is the file that SetUp has already
  // encoded.
  edge.AddStream(kStreamPath, {{"hd", test_support::Home() / "hd.ts"}, {"sd", MakeStream("sd", "320x180", 300)}});
  Start(std::string(kUrl) + "?tabr_bitrates=hd,sd");
  ASSERT_TRUE(test_support::WaitFor([&] { return player.FrameCount() >= 30; }));
  const std::string url = std::string(kUrl) + "?tabr_start_bitrate=sd";
  connection->SwitchStream(url);
  ASSERT_TRUE(test_support::WaitFor([&] {
    const std::lock_guard lock(player.mutex);
    return !player.switches.empty();
  }));
  {
    const std::lock_guard lock(player.mutex);
    // The result carries the full URL that was passed to SwitchStream, not just the template's
    // name.
    EXPECT_EQ(player.switches[0], (std::pair{url, lw::kSwitched}));
  }
  // Frames of the lower rendition follow, from its key frame on.
  const auto sd = edge.media(kStreamPath, "sd");
  // Kept as a set because the wait below looks up every received frame again on each poll.
  std::set<std::vector<std::string>> sd_frames;
  for (const auto& frame : sd->video) sd_frames.insert(NalUnits(frame.data));
  ASSERT_TRUE(test_support::WaitFor([&] {
    const std::lock_guard lock(player.mutex);
    return std::ranges::count_if(player.frames, [&](const Frame& f) { return sd_frames.contains(NalUnits(f.data)); }) >=
           30;
  }));
  // This template was not published, so the request must be refused.
  connection->SwitchStream(std::string(kUrl) + "?tabr_start_bitrate=ld");
  ASSERT_TRUE(test_support::WaitFor([&] {
    const std::lock_guard lock(player.mutex);
    return player.switches.size() == 2;
  }));
  connection->Stop();
  // Both templates count as sources, and the frame index must run on without a gap across the
  // switch.
  ExpectUndamaged({"hd", "sd"});
  EXPECT_EQ(player.switches[1].second, lw::kTemplateNotFound);
}

namespace {

// A capture of the datagrams as raw IPv4 packets to the given port.
void WritePcap(const std::filesystem::path& path, const std::vector<std::string>& datagrams, uint16_t port) {
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  // The pcap file header: magic number, version 2.4, time zone, accuracy, largest packet and link
  // type 101. Fields are written in the machine's byte order, which a reader recognizes from the
  // magic number.
  u32(0xA1B2C3D4), u16(2), u16(4), u32(0), u32(0), u32(65535), u32(101);  // Raw IP.
  uint32_t second = 1;
  for (const std::string& datagram : datagrams) {
    // Eight bytes of UDP header and twenty of IPv4: a datagram of 100 bytes gives lengths of 108
    // and 128.
    const uint16_t udp_length = static_cast<uint16_t>(8 + datagram.size()), ip_length = 20 + udp_length;
    std::string packet = {
        0x45, 0, char(ip_length >> 8), char(ip_length), 0, 0, 0, 0, 64, 17, 0, 0, 127, 0, 0, 1, 127, 0, 0, 1};
    // The IPv4 header checksum: the ten 16-bit words are added while the checksum field is still
    // zero, carries are folded back in and the result is inverted. For a packet of 128 bytes the
    // sum is 0x18393, folded 0x8394, inverted 0x7C6B.
    uint32_t sum = 0;
    for (size_t i = 0; i < 20; i += 2) sum += uint8_t(packet[i]) << 8 | uint8_t(packet[i + 1]);
    while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
    packet[10] = char(~sum >> 8), packet[11] = char(~sum);
    // The UDP header with source port 40000. Its checksum of zero means "not computed", which IPv4
    // allows.
    packet += {char(0x9C), 0x40, char(port >> 8), char(port), char(udp_length >> 8), char(udp_length), 0, 0};
    packet += datagram;
    // Each packet gets its own second as a timestamp, then the captured and the original length,
    // equal because nothing is cut off.
    u32(second++), u32(0), u32(static_cast<uint32_t>(packet.size())), u32(static_cast<uint32_t>(packet.size()));
    out.write(packet.data(), static_cast<std::streamsize>(packet.size()));
  }
}

}  // namespace

TEST_F(SkarnPullTest, WiresharkReadsTheReceiverRtcp) {
  Shape(0.05, 10ms);
  Start();
  // The capture must hold every kind of packet that is looked for below, so the pull goes on until
  // the server has counted each of them.
  ASSERT_TRUE(test_support::WaitFor(
      [&] {
        const auto counters = edge.counters();
        return counters.nacks > 0 && counters.rrtrs > 0 && counters.transport_feedback > 0 &&
               counters.receiver_reports > 0 && counters.plis > 0;
      },
      120s));
  connection->Stop();
  const std::filesystem::path capture = test_support::Home() / "rtcp.pcap";
  WritePcap(capture, edge.received_rtcp(), edge.media_port());
  // The media port is not one that tshark links to RTCP, so the decoding is forced with -d. Each
  // output line then has six fields separated by semicolons, in the order of the -e options.
  test_support::ChildProcess tshark({"tshark",
                                     "-r",
                                     capture.string(),
                                     "-d",
                                     "udp.port==" + std::to_string(edge.media_port()) + ",rtcp",
                                     "-T",
                                     "fields",
                                     "-E",
                                     "separator=;",
                                     "-e",
                                     "rtcp.pt",
                                     "-e",
                                     "rtcp.rtpfb.fmt",
                                     "-e",
                                     "rtcp.psfb.fmt",
                                     "-e",
                                     "rtcp.xr.bt",
                                     "-e",
                                     "_ws.malformed",
                                     "-e",
                                     "_ws.expert.severity"},
                                    {.environment = {{"HOME", test_support::Home().string()}}});
  ASSERT_EQ(tshark.Wait(), 0) << tshark.Errors();
  const std::string fields = tshark.Output();
  // The RTCP packet types for receiver report, transport feedback, payload feedback and extended
  // report.
  for (const char* seen : {"201", "205", "206", "207"}) EXPECT_NE(fields.find(seen), std::string::npos) << seen;
  std::istringstream lines(fields);
  bool nack = false, transport_cc = false, pli = false, rrtr = false;
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> columns;
    for (size_t begin = 0;;) {
      const size_t end = line.find(';', begin);
      // On the last column end is npos; the oversized count then makes substr take the rest of the
      // line.
      columns.push_back(line.substr(begin, end - begin));
      if (end == std::string::npos) break;
      begin = end + 1;
    }
    // Guarantees that the indices below exist even on a line with fewer fields.
    columns.resize(6);
    // Format 1 is a NACK and format 15 is transport-wide feedback. Since "15" also contains a '1',
    // lines with it are left out of the NACK check.
    nack |= columns[1].find('1') != std::string::npos && columns[1].find("15") == std::string::npos;
    transport_cc |= columns[1].find("15") != std::string::npos;
    pli |= columns[2].find('1') != std::string::npos;
    // Block type 4 of an extended report is the receiver reference time.
    rrtr |= columns[3].find('4') != std::string::npos;
    EXPECT_TRUE(columns[4].empty()) << line;
  }
  EXPECT_TRUE(nack);
  EXPECT_TRUE(transport_cc);
  EXPECT_TRUE(pli);
  EXPECT_TRUE(rrtr);
}

TEST_F(SkarnPullTest, AnUnknownStreamIsAnErrorWithoutReconnection) {
  Start("webrtc://live.test/app/missing");
  ASSERT_TRUE(test_support::WaitFor([&] { return player.Saw(lw::NetState::kFailed); }));
  connection->Stop();
  const std::lock_guard lock(player.mutex);
  EXPECT_EQ(player.errors, (std::vector{lw::kStreamNotExisted}));
  // One offer and no more: an error other than a timeout does not lead to a new attempt.
  EXPECT_EQ(player.uuids.size(), 1u);
}

TEST_F(SkarnPullTest, UnansweredOffersReconnectUpToTheCountThenFail) {
  service::LinkConditions dark;
  // With the up link dark, offers sent over it never arrive, and the HTTP path scripted below
  // answers 503, so no attempt can get an answer.
  dark.black_out = true;
  edge.up().Set(dark);
  service::Response unavailable;
  unavailable.status = 503;
  service.http().Script("*", "/webrtc/v1/pullstream", unavailable, 100);
  connection = SkarnConnection::Create(&player);
  connection->Start({.url = kUrl, .max_reconnect_count = 1});
  ASSERT_TRUE(test_support::WaitFor([&] { return player.Saw(lw::NetState::kFailed); }));
  connection->Stop();
  const std::lock_guard lock(player.mutex);
  EXPECT_EQ(player.errors, (std::vector{lw::kSendSdpOfferTimeout}));
  // The first offer and one reconnection make two attempts, yet the client gets a single error,
  // after the last of them.
  EXPECT_EQ(player.uuids.size(), 2u);
  EXPECT_EQ(player.states,
            (std::vector{lw::NetState::kConnecting, lw::NetState::kReconnecting, lw::NetState::kFailed}));
}

TEST_F(SkarnPullTest, ASignalHostWithoutAnIpv4AddressIsAnError) {
  // An IPv6 literal resolves without yielding an IPv4 address, which leaves DoStart with an empty
  // signal address.
  service.SetSetting("skarn_signal_host", "::1");
  Start();
  ASSERT_TRUE(test_support::WaitFor([&] { return player.Saw(lw::NetState::kFailed); }));
  const std::lock_guard lock(player.mutex);
  // Already recorded when kFailed is seen, because OnError reaches the client before that state is
  // posted.
  EXPECT_EQ(player.errors, (std::vector{lw::kSignalDnsFailed}));
}

namespace {

struct Quiet : mistra::live::AudioJitterBuffer::Client {
  void OnStutteringBegin() override {}
  void OnStutteringEnd() override {}
  void OnDecoderTypeChanged(mistra::live::AudioDecoderType) override {}
  void OnAudioJitterBufferError(mistra::live::AudioJitterBuffer::Error) override {}
};

}  // namespace

TEST_F(SkarnPullTest, ItsAudioPlaysThroughTheLowLatencyJitterBuffer) {
  Quiet events;
  mistra::live::SkarnAudioJitterBuffer buffer(mistra::live::SkarnAudioJitterBuffer::kSkarnPull, &events,
                                              std::make_unique<mistra::live::DefaultAudioDecoderFactory>());
  // Set before Start, so that the buffer also gets the first packet.
  player.jitter_buffer = &buffer;
  Start();
  ASSERT_TRUE(test_support::WaitFor([&] {
    const std::lock_guard lock(player.mutex);
    return player.audio > 100;
  }));
  std::vector<int16_t> left;
  // Twenty-five blocks of 20 ms are half a second, or 24000 samples per channel at 48 kHz.
  for (int i = 0; i < 25; ++i) {
    mistra::audio::AudioPacket out;
    out.frame_length_ms = 20;
    out.sample_rate = 48000;
    out.channels = 2;
    buffer.GetFrame(&out);
    const auto* samples = reinterpret_cast<const int16_t*>(out.payload.data());
    // The payload size is in bytes, so half of it is the number of 16-bit samples. They alternate
    // between left and right, and a step of two keeps the left ones.
    for (size_t s = 0; s + 1 < out.payload.size() / 2; s += 2) left.push_back(samples[s]);
  }
  connection->Stop();
  // No callback can read the pointer once Stop has returned. It has to be cleared because the
  // buffer is a local object and the player outlives it.
  player.jitter_buffer = nullptr;
  int crossings = 0;
  size_t first = 0, last = 0;
  for (size_t i = 1; i < left.size(); ++i) {
    // A sine passes from negative to non-negative once per period, which gives about 220 crossings
    // in half a second at 440 Hz.
    if (left[i - 1] < 0 && left[i] >= 0) {
      if (crossings++ == 0) first = i;
      last = i;
    }
  }
  // More than ten crossings also guarantee that last lies beyond first, so the division below has
  // a non-zero divisor.
  ASSERT_GT(crossings, 10);
  // The crossings enclose one period fewer than their number: 220 of them over 23891 samples give
  // 219 * 48000 / 23891, about 440 Hz.
  EXPECT_NEAR((crossings - 1) * 48000.0 / static_cast<double>(last - first), 440, 15);  // The stream's tone.
}
