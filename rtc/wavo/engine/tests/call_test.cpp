// Engines in a room of the local service, over real sockets and shaped links, on the test clock.
#include <gmock/gmock.h>

#include <mutex>

#include "rtc/mistra_base/log/log_setting.h"
#include "rtc/wavo/audio/audio_decoder.h"
#include "rtc/wavo/engine/tests/call.h"
#include "tests/support/home.h"
#include "tests/support/process.h"

namespace wavo::test {
namespace {

// The pictures that ffmpeg decodes of what was shown, or what it says.
std::string DecodeWithFfmpeg(const Sent& sent, const Received& received) {
  std::string stream;
  for (const size_t place : received.frames) stream += sent.frames.at(place);
  const std::filesystem::path file = test_support::Home() / "received.h264";
  test_support::WriteFile(file, stream);
  const test_support::RunResult result =
      test_support::RunCommand({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                                "stream=nb_read_frames", "-of", "csv=p=0", file.string()});
  return result.errors.empty() ? result.output.substr(0, result.output.find('\n')) : result.errors;
}

TEST(CleanCall, DeliversEveryFrameIntactAndInSyncAndRecordsWhatOpusDecodes) {
  Call call;
  call.ShapeBoth({});
  call.ann->Record();
  call.Begin();
  call.clock.Advance(20s);
  for (const auto& [from, to] : call.ways) {
    const Verdict verdict = Judge(*from, *to);
    SCOPED_TRACE(testing::Message() << from->name() << " to " << to->name() << ": " << verdict);
    EXPECT_EQ(verdict.forged, 0u);
    EXPECT_EQ(verdict.out_of_order, 0u);
    EXPECT_GT(verdict.frames_sent, 15u * 17);
    EXPECT_EQ(verdict.frames_shown, verdict.frames_sent);
    EXPECT_EQ(verdict.audio_decoded, verdict.audio_sent);
    EXPECT_LT(verdict.worst_skew, 200ms);
    const Received received = to->received();
    EXPECT_EQ(DecodeWithFfmpeg(from->sent(), received), std::to_string(received.frames.size()));
  }

  // What ann recorded is what bob's Opus frames decode to, sample for sample, from where the recording begins.
  std::vector<int16_t> direct;
  const auto decoder = audio::DefaultAudioDecoderFactory().CreateAudioDecoder(audio::AudioCodecFormat::kOpus);
  constexpr size_t kBlock = kSampleRate / 50;
  for (const CopyOnWriteBuffer& frame : call.bob->sent().opus) {
    direct.resize(direct.size() + kBlock);
    ASSERT_TRUE(
        decoder->Decode({audio::AudioCodecFormat::kPcm, kSampleRate, 1}, frame, std::span(direct).last(kBlock)));
  }
  const std::vector<int16_t> heard = call.ann->received().sound;
  ASSERT_GT(heard.size(), 15u * kSampleRate);
  const auto start = std::search(direct.begin(), direct.end(), heard.begin(), heard.begin() + kBlock);
  ASSERT_NE(start, direct.end());
  const size_t common = std::min<size_t>(heard.size(), direct.end() - start);
  EXPECT_GT(common, 15u * kSampleRate);
  EXPECT_TRUE(std::equal(heard.begin(), heard.begin() + common, start));
}

TEST(CleanCall, ALatecomerSeesFromAKeyFrameAndAMutedVoiceFallsSilent) {
  Call call;
  call.ShapeBoth({});
  call.Begin();
  call.clock.Advance(5s);
  const std::shared_ptr<Member> cat = call.Latecomer("cat");
  call.clock.Advance(5s);
  const Received seen = cat->received();
  ASSERT_FALSE(seen.frames.empty());
  EXPECT_TRUE(call.ann->sent().key_frames.at(seen.frames.front()));
  EXPECT_EQ(Judge(*call.ann, *cat).broken, 0u);
  EXPECT_FALSE(seen.audio.empty());

  call.ann->local(StreamType::kAudio)->MuteAudio(true, std::nullopt);
  call.clock.Advance(2s);
  cat->ForgetReceived();
  call.clock.Advance(3s);
  const Received muted = cat->received();
  EXPECT_FALSE(muted.frames.empty());
  EXPECT_TRUE(std::ranges::all_of(muted.sound, [](int16_t sample) { return std::abs(sample) < 100; }));

  call.ann->local(StreamType::kAudio)->MuteAudio(false, std::nullopt);
  call.clock.Advance(2s);
  cat->ForgetReceived();
  call.clock.Advance(2s);
  const Received unmuted = cat->received();
  EXPECT_TRUE(std::ranges::any_of(unmuted.sound, [](int16_t sample) { return std::abs(sample) > 1000; }));
}

// The room API learns that its own voice goes out from this line, which it knows by the file that it names.
TEST(CleanCall, NamesTheEngineAsTheOriginOfItsUpstreamLines) {
  static std::mutex mutex;
  static std::string lines;
  mistra::LogSetting::Initialize();
  mistra::LogSetting::SetLogToFileEnabled(false);
  mistra::LogSetting::SetLogCallback([](const std::string& line, mistra::LogSetting::LogLevel) {
    const std::lock_guard lock(mutex);
    if (line.find("Upstream success") != std::string::npos || line.find("UpStream success") != std::string::npos)
      lines += line;
  });
  {
    Call call;
    call.ShapeBoth({});
    call.Begin();
    call.clock.Advance(2s);
  }
  mistra::LogSetting::SetLogCallback(nullptr);
  mistra::LogSetting::Terminate();
  const std::lock_guard lock(mutex);
  EXPECT_THAT(lines,
              testing::ContainsRegex(R"(\[engine_impl\.cc:[0-9]+\].*AddUpStream success with stream_type: Audio)"));
  EXPECT_THAT(lines,
              testing::ContainsRegex(R"(\[engine_impl\.cc:[0-9]+\].*RemoveUpstream success with stream_type: Audio)"));
}

TEST(CleanCall, StreamsComeAndGoAsTheyAreSubscribedAndAScreenIsSharedBeside) {
  Call call;
  call.ShapeBoth({});
  call.Begin();
  call.ann->PublishVideo(StreamType::kSubStream);
  call.bob->Watch(*call.ann, StreamType::kSubStream);
  call.clock.Advance(5s);
  EXPECT_GT(call.bob->received().other_frames[StreamType::kSubStream], 30u);
  EXPECT_GT(call.bob->received().frames.size(), 30u);

  (*call.bob)->Unsubscribe(call.ann->name(), StreamType::kBigStream, false);
  call.clock.Advance(1s);
  call.Forget();
  call.clock.Advance(3s);
  EXPECT_TRUE(call.bob->received().frames.empty());
  EXPECT_GT(call.bob->received().other_frames[StreamType::kSubStream], 30u);
  EXPECT_FALSE(call.bob->received().audio.empty());

  call.bob->Watch(*call.ann);
  call.clock.Advance(3s);
  const Received again = call.bob->received();
  ASSERT_GT(again.frames.size(), 15u);
  EXPECT_TRUE(call.ann->sent().key_frames.at(again.frames.front()));
  EXPECT_EQ(Judge(*call.ann, *call.bob).broken, 0u);
}

TEST(CleanCall, AWatcherSwitchesBetweenTheBigAndTheSmallPicture) {
  Call call;
  call.ShapeBoth({});
  call.ann->PublishVideo(StreamType::kSmallStream);
  call.Begin();
  call.clock.Advance(4s);
  EXPECT_GT(call.bob->received().frames.size(), 30u);
  EXPECT_EQ(call.bob->received().other_frames[StreamType::kSmallStream], 0u);

  (*call.bob)->SetUserPreferredRemoteVideo(call.ann->name(), StreamType::kSmallStream);
  call.clock.Advance(2s);
  call.Forget();
  call.clock.Advance(3s);
  EXPECT_GT(call.bob->received().other_frames[StreamType::kSmallStream], 30u);
  EXPECT_TRUE(call.bob->received().frames.empty());

  (*call.bob)->SetUserPreferredRemoteVideo(call.ann->name(), StreamType::kBigStream);
  call.clock.Advance(2s);
  call.Forget();
  call.clock.Advance(3s);
  EXPECT_EQ(call.bob->received().other_frames[StreamType::kSmallStream], 0u);
  EXPECT_GT(call.bob->received().frames.size(), 30u);
}

TEST(CleanCall, CustomMessagesAndMessagesInThePictureReachTheOther) {
  Call call;
  call.ShapeBoth({});
  call.Begin();
  constexpr uint32_t kSeiType = 243;
  (*call.bob)->EnableReceiveSeiMessage(kSeiType, true);
  call.clock.Advance(2s);
  (*call.ann)->SendCustomMessage({5, "hello", true, true});
  (*call.ann)->SendCustomMessage({5, "again", true, true});
  call.ann->local(StreamType::kBigStream)
      ->SendSeiMessage(CopyOnWriteBuffer(std::string_view("caption")), {.repeat_count = 2, .payload_type = kSeiType});
  call.clock.Advance(2s);
  const Received received = call.bob->received();
  EXPECT_EQ(received.messages, (std::vector<std::string>{"hello", "again"}));
  // With two frames.
  EXPECT_EQ(received.sei, (std::vector<std::string>{"caption", "caption"}));
}

// The tags of what the relay sends bob are damaged on the way, so the packets open to their right contents but fail
// their seal.
TEST(CleanCall, NothingThatFailsItsSealIsPlayed) {
  Call call;
  call.ShapeBoth({});
  call.rooms.access().relay().tamper = [&](const std::string& user_id, std::string& sealed) {
    if (user_id == call.bob->name()) sealed[sealed.size() - 2] ^= 0x40;  // Before the end marker.
  };
  call.Begin();
  call.clock.Advance(5s);
  EXPECT_TRUE(call.bob->received().frames.empty());
  EXPECT_TRUE(call.bob->received().audio.empty());
  EXPECT_EQ(Judge(*call.bob, *call.ann).frame_share(), 1.0);
}

struct Lossy {
  const char* name;
  LinkConditions link;
  double least_frames;
  double least_audio;
  task::Duration longest_freeze;
  // Not counted. The relay asks for parity by the loss that it has counted, which takes it two seconds.
  task::Duration warm_up{};
};

class LossyCall : public testing::TestWithParam<Lossy> {};

TEST_P(LossyCall, KeepsPlaying) {
  Call call;
  call.ShapeBoth(GetParam().link);
  call.Begin();
  call.clock.Advance(GetParam().warm_up);
  call.Forget();
  call.clock.Advance(60s);
  for (const auto& [from, to] : call.ways) {
    const Verdict verdict = Judge(*from, *to);
    SCOPED_TRACE(testing::Message() << from->name() << " to " << to->name() << ": " << verdict);
    EXPECT_EQ(verdict.forged, 0u);
    EXPECT_EQ(verdict.out_of_order, 0u);
    EXPECT_EQ(verdict.broken, 0u);
    EXPECT_GE(verdict.frame_share(), GetParam().least_frames);
    EXPECT_GE(verdict.audio_share(), GetParam().least_audio);
    EXPECT_LE(verdict.longest_freeze, GetParam().longest_freeze);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Links, LossyCall,
    // A freeze is a wait of more than 600 ms, as the engine itself counts them. A packet lost again on its way back may
    // come too late for its frame, and the picture stands until the next key frame: at a tenth lost most minutes show
    // every frame, and a few miss one; at a fifth most keep 97% of the frames, but some lose a second or two more.
    // Which packets the link drops depends on how the threads interleave their sends, so runs differ: at a tenth,
    // about one minute in forty has a packet whose request or answer is lost five times running, and its frame waits
    // some 750 ms, or the picture stands until the key frame that the receiver asks for after twenty stuck frames. The
    // bounds allow one such wait a minute at a tenth and three at a fifth; more would be a fault.
    testing::Values(Lossy{"TenPercent", {.loss = 0.1, .reordering = 0.05, .jitter = 30ms}, 0.96, 0.99, 2s},
                    Lossy{"TwentyPercent", {.loss = 0.2, .reordering = 0.05, .jitter = 30ms}, 0.9, 0.97, 2s, 5s}),
    [](const auto& info) { return std::string(info.param.name); });

struct Outage {
  const char* name;
  LinkConditions link;
  task::Duration length;
};

class CallThroughAnOutage : public testing::TestWithParam<Outage> {};

TEST_P(CallThroughAnOutage, ShowsNothingDamagedAndPlaysAgainSoonAfter) {
  Call call;
  call.ShapeBoth({});
  call.Begin();
  call.clock.Advance(10s);
  call.ShapeBoth(GetParam().link);
  call.clock.Advance(GetParam().length);
  call.ShapeBoth({});
  for (const auto& [from, to] : call.ways) {
    const Verdict verdict = Judge(*from, *to, 0s);
    EXPECT_EQ(verdict.forged + verdict.out_of_order + verdict.broken, 0u) << verdict;
  }

  call.Forget();
  call.clock.Advance(10s);
  for (const auto& [from, to] : call.ways) {
    const Verdict verdict = Judge(*from, *to, 0s);
    EXPECT_EQ(verdict.forged + verdict.out_of_order + verdict.broken, 0u) << verdict;
    // The last two seconds play as on a clean link.
    const Received received = to->received();
    const task::TimePoint recent = task::Now() - 2s;
    EXPECT_GE(std::ranges::count_if(received.frame_times, [&](task::TimePoint t) { return t >= recent; }), 25)
        << from->name() << " to " << to->name();
    const Sent sent = from->sent();
    int heard = 0;
    for (const auto& [sequence, time] : sent.audio)
      heard += time >= recent - 1s && time < recent && received.audio.contains(sequence);
    EXPECT_GE(heard, 45) << from->name() << " to " << to->name();
  }
}

INSTANTIATE_TEST_SUITE_P(Links, CallThroughAnOutage,
                         testing::Values(Outage{"FortyPercentLoss", {.loss = 0.4, .jitter = 30ms}, 20s},
                                         Outage{"BlackOut", {.black_out = true}, 12s}),
                         [](const auto& info) { return std::string(info.param.name); });

// Members come, go and are destroyed in the middle of a call, over a lossy link, and whoever stays plays on.
TEST(CallWithComings, AndGoingsUnderTrafficStaysClean) {
  Call call;
  call.ShapeBoth({.loss = 0.1, .jitter = 30ms});
  call.Begin();
  call.clock.Advance(3s);
  for (int round = 0; round < 3; ++round) {
    const std::shared_ptr<Member> guest = call.Latecomer("guest" + std::to_string(round));
    call.clock.Advance(2s);
    EXPECT_FALSE(guest->received().frames.empty()) << round;
    // Bob leaves and comes back while the guest is destroyed without leaving.
    (*call.bob)->LeaveRoom();
    call.clock.Advance(500ms);
    call.Drop(*guest);
    call.bob->Join();
    call.bob->PublishAudio();
    call.bob->PublishVideo();
    ASSERT_TRUE(call.clock.AdvanceUntil([&] { return call.bob->Knows(*call.ann); }, 10s)) << round;
    call.bob->Watch(*call.ann);
    // A newcomer waits for a key frame: one that loses its first packets is not asked for, and a request may be lost.
    call.Forget();
    call.clock.Advance(7s);
    for (const auto& [from, to] : call.ways) {
      const Verdict verdict = Judge(*from, *to);
      EXPECT_EQ(verdict.forged + verdict.out_of_order + verdict.broken, 0u) << round << " " << verdict;
      EXPECT_GT(verdict.frames_shown, 10u) << round << " " << verdict;
      EXPECT_GT(verdict.audio_share(), 0.8) << round << " " << verdict;
    }
  }
}

// Over a link that loses a fifth, each mechanism of repair on its own does better than none. Pictures are
// counted as shown over the whole call: a share counted from the first one shown favours a call whose first
// picture came through late, after all those lost before it.
// Parity alone shows few pictures, though it rebuilds most frames. The relay asks for parity by the loss on the
// sender's link, 2 packets to 4, but a packet crosses the receiver's link as well, and the two together lose a
// third; so about one frame in five stays damaged, and every later frame of its group refers back to it until
// the next key frame, which is itself lost about one time in four.
TEST(LossyCallRepairs, ParityAndRetransmissionEachHelpOnTheirOwn) {
  struct Score {
    size_t frames = 0;
    double audio = 0;
  };
  const auto run = [](bool parity, bool retransmission) {
    Call call(std::to_string(parity) + std::to_string(retransmission));
    call.rooms.access().relay().retransmits = retransmission;
    if (!parity) {
      call.rooms.access().relay().edit_qos = [](const std::string&, room_wire::Qos& qos) {
        qos.mutable_audio()->set_fec_percent(0);
        for (auto& video : *qos.mutable_video()) video.set_fec_percent(0);
      };
    }
    call.ShapeBoth({.loss = 0.2, .jitter = 30ms});
    call.Begin();
    call.clock.Advance(30s);
    Score score;
    for (const auto& [from, to] : call.ways) {
      const Verdict verdict = Judge(*from, *to);
      score.frames += verdict.frames_shown;
      score.audio += verdict.audio_share() / 2;
    }
    return score;
  };
  const Score neither = run(false, false);
  const Score parity = run(true, false);
  const Score retransmission = run(false, true);
  EXPECT_GT(parity.frames, neither.frames);
  EXPECT_GT(parity.audio, neither.audio);
  EXPECT_GT(retransmission.frames, neither.frames);
  EXPECT_GT(retransmission.audio, neither.audio);
}

}  // namespace
}  // namespace wavo::test
