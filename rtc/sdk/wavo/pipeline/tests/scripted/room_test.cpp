/*
 * Checks the room side of the pipeline at its two borders: which calls reach the engine, and which
 * events reach the client when the engine reports something. The tests call the engine's listener
 * directly, in orders and with values that a real service would seldom give. Configuration,
 * logging, encoded sizes and the frequency limiter are covered too.
 */
#include "rtc/sdk/wavo/pipeline/tests/scripted/fixture.h"

namespace mistra::wavo::test {
namespace {

using ::wavo::Error;

// The SDK starts once in a process, and keeps its files in the home that it finds then.
struct Sdk : testing::Environment {
  void SetUp() override { Pipeline::Initialize({}); }
};
const auto* const kSdk = testing::AddGlobalTestEnvironment(new Sdk);

using RoomTest = ScriptedTest;

TEST_F(RoomTest, TranslatesSceneRoleAndReceiveModeForTheEngine) {
  const struct {
    int scene, role;
    bool audio, video;
    std::string expected;
  } cases[] = {
      {0, 20, true, true, "rtc audio_and_video_call 20 auto"},
      {1, 21, true, false, "live audio_and_video_call 21 audio_only"},
      {2, 0, false, true, "rtc audio_only_call 21 video_only"},
      {3, 20, false, false, "live audio_only_call 20 manual"},
  };
  for (const auto& c : cases) {
    pipeline->SetDefaultStreamRecvMode(c.audio, c.video);
    Enter(WavoRoleType(c.role), WavoAppScene(c.scene));
    const auto& join = engine->joins.back();
    EXPECT_EQ(Format("{} {} {} {}", ModeToString(join.mode), CallModeToString(join.media_type), join.role,
                     RecvModeToString(join.recv_mode)),
              c.expected);
  }
}

TEST_F(RoomTest, ReportsEachEntryAndExitOnce) {
  // Leaving without having entered reports nothing.
  pipeline->ExitRoom(true);
  EXPECT_EQ(Heard(), Lines{});

  Enter();
  engine->client->OnJoinRoom(Error(0), 850);
  // A second answer of -3340 while inside is kept quiet until the duplicate check is on; then the
  // same answer gives "refused -3340". After the kick neither the engine's notice nor a further
  // ExitRoom adds another exit.
  engine->client->OnJoinRoom(Error(-3340), {});
  pipeline->SetCheckDuplicateEnterRoom(true);
  engine->client->OnJoinRoom(Error(-3340), {});
  engine->client->OnKickOut(::wavo::KickOutError::kRoomDismissed, "over");
  engine->client->OnLeftRoom();
  pipeline->ExitRoom(true);
  EXPECT_EQ(Heard(), (Lines{"entered 850", "refused -3340", "exit 2 over"}));

  Enter();
  // Reports the exit itself, so the engine's notice afterwards must not repeat it.
  pipeline->ExitRoomSync(-1);
  engine->client->OnLeftRoom();
  EXPECT_EQ(Heard(), Lines{"exit 0 "});
}

TEST_F(RoomTest, TellsOfTheConnectionByPairsOfStates) {
  using enum ::wavo::ConnectionState;
  // It is the pair that counts: connecting after init says nothing, but after a disconnection it
  // is "reconnecting".
  for (const auto& [from, to] : {std::pair{kInit, kConnecting},
                                 {kConnected, kDisconnected},
                                 {kDisconnected, kConnecting},
                                 {kConnecting, kConnected}}) {
    engine->client->OnConnectionStateChanged(from, to);
  }
  EXPECT_EQ(Heard(), (Lines{"lost", "reconnecting", "recovered"}));
}

TEST_F(RoomTest, RefusesBadArgumentsBeforeTheEngine) {
  pipeline->SwitchRoom({});
  pipeline->StartRemoteView("", Type::kBig, nullptr);
  // An empty user is reported for a picture stream, but not for custom data; a type out of range
  // is dropped quietly too. None of them may reach the engine.
  pipeline->StartRemoteView("", Type::kCustomData, nullptr);
  pipeline->MuteRemoteVideo("bob", Type(-1), true);
  EXPECT_EQ(Heard(), (Lines{"error -2 [API][SwitchRoom]:invalid param room_id or str_room_id",
                            "error -2 [API][StartRemoteView]:invalid param user_id"}));
  EXPECT_EQ(Asked(), Lines{});
  EXPECT_EQ(pipeline->StartSpeedTest({.user_id = "ann"}), -1);
  EXPECT_EQ(pipeline->SetMixedPlayAudioFrameCallbackFormat({22050, 1}), -1);
  EXPECT_EQ(pipeline->SendCustomAudioData(audio::AudioFrame(64)), -1);
  EXPECT_EQ(pipeline->GetBeautyManager(Type::kCustomData), nullptr);
}

TEST_F(RoomTest, SubscribesSoftlyForViewsAndFirmlyForMuting) {
  engine->client->OnUserOnline({{.user_id = "bob"}});
  pipeline->StartRemoteView("bob", Type::kSmall, nullptr);
  // The stranger was not announced as online, yet the view is subscribed to. StopAllRemoteView
  // then gives lines for bob alone.
  pipeline->StartRemoteView("stranger", nullptr);
  pipeline->MuteRemoteAudio("bob", true);
  // A count of -5 sends nothing: the data is read as a user's name, whose stream 4 is subscribed
  // to.
  pipeline->SendSEIMessage(CopyOnWriteBuffer(std::string_view("bob")), -5);
  pipeline->StopAllRemoteView();
  EXPECT_EQ(Asked(),
            (Lines{"prefer bob 3", "subscribe bob 3 soft", "subscribe stranger 2 soft", "unsubscribe bob 1 firm",
                   "subscribe bob 4 firm", "unsubscribe bob 2 soft", "unsubscribe bob 7 soft"}));
}

TEST_F(RoomTest, SendsAPreferenceOnlyWhenItChanges) {
  // The 0 leads to no call, and the second 2 is no change.
  for (const int preference : {1, 0, 2, 2}) pipeline->SetQosConfigParams({WavoVideoQosPreference(preference)});
  EXPECT_EQ(Asked(), (Lines{"qos 1", "qos 2"}));
  EXPECT_EQ(engine->events.back().param1, 102u);
}

TEST_F(RoomTest, ReadsTheLinkToAnotherRoom) {
  const Lines refused{"error -2 [API][ConnectOtherRoom]:invalid param none user or room param"};
  // `asked` lists the kind of link, the two rooms, the user, 1 for numbered or 0 for named rooms,
  // and the signature. A single target wins over a pair of rooms, and names win over numbers. A
  // number must be a whole one within 32 bits, so "1234", 1.0 and 4294967296 are refused with an
  // error, while text that isn't a JSON object is dropped without one.
  const struct {
    std::string json;
    Lines asked, heard;
  } cases[] = {
      {R"({"roomId":-5,"userId":"u","sign":"s"})", {"link 1 >-5 u 1 s"}, {}},
      {R"({"strRoomId":"a","userId":"u","connectRoomId":1,"connectedRoomId":2})", {"link 1 >a u 0 "}, {}},
      {R"({"connectRoomId":10,"connectedRoomId":20})", {"link 2 10>20  1 "}, {}},
      {R"({"connectRoomId":1,"connectStrRoomId":"a","connectedStrRoomId":"b"})", {"link 2 a>b  0 "}, {}},
      {R"({"roomId":"1234","userId":"u"})", {}, refused},
      {R"({"roomId":4294967296,"userId":"u"})", {}, refused},
      {R"({"roomId":1.0,"userId":"u"})", {}, refused},
      {"[1]", {}, {}},
      {"{", {}, {}},
  };
  for (const auto& c : cases) {
    pipeline->ConnectOtherRoom(c.json);
    EXPECT_EQ(Asked(), c.asked) << c.json;
    EXPECT_EQ(Heard(), c.heard) << c.json;
  }
}

TEST_F(RoomTest, KeepsMessagesWithinTheBudgetOfASecond) {
  const auto accepted = [&](std::vector<size_t> sizes) {
    return std::ranges::count_if(
        sizes, [&](size_t size) { return pipeline->SendCustomMessage(1, std::string(size, 'x'), true, true); });
  };
  // 40 messages fill a second. At exactly 1000 ms they still count, and one millisecond later they
  // don't.
  EXPECT_EQ(accepted(std::vector<size_t>(41, 10)), 40);
  clock.Advance(1000ms);
  EXPECT_EQ(accepted({10}), 0);
  clock.Advance(1ms);
  // Two of 4000 bytes fit and the third doesn't. It isn't charged, so the 10 bytes still get in,
  // at 8010 in all. With the 40 from before, the engine has had 43 calls.
  EXPECT_EQ(accepted({4000, 4000, 4000, 10}), 3);
  EXPECT_EQ(Asked().size(), 43u);

  clock.Advance(2s);
  // Size times count is charged: 65536 * 65536 is 2^32, which 32 bits would cut to 0. The budget
  // would then look unused and the next byte would be accepted.
  EXPECT_TRUE(pipeline->SendSEIMessage(CopyOnWriteBuffer(1 << 16), 1 << 16));
  EXPECT_EQ(accepted({1}), 0) << "The product has 33 bits.";

  clock.Advance(2s);
  Enter(WavoRoleType::kAudience);
  EXPECT_EQ(accepted({1}), 0);
  engine->client->OnSwitchRole(Error(0), "", ::wavo::WavoRole::kAnchor);
  EXPECT_EQ(accepted({1}), 1);
}

TEST_F(RoomTest, ConvertsStatisticsAndQuality) {
  engine->client->OnStatsCollected({
      .bytes_sent = 5'000'000'000,
      .local_stats = {{.audio_capture_state = 6}, {.audio_capture_state = 8}},
      .remote_stats = {{.user_id = "bob", .video_kbps = 500, .stream_type = StreamType::kSubStream}},
  });
  engine->client->OnNetworkQuality({{"bob", ::wavo::WavoNetQuality::kBad}, {"", ::wavo::WavoNetQuality::kGood}});
  EXPECT_EQ(Heard(), Lines{"quality 2 1"});
  const WavoStatistics& statistics = client->statistics;
  // The counter has 32 bits, so 5000000000 wraps to 5000000000 - 4294967296 = 705032704.
  EXPECT_EQ(statistics.sent_bytes, 705'032'704u);
  EXPECT_EQ(statistics.local_statistics.at(0).audio_capture_state, 2u);
  EXPECT_EQ(statistics.local_statistics.at(1).audio_capture_state, 0u);
  EXPECT_EQ(statistics.remote_statistics.at(0).stream_type, Type::kSub);
  EXPECT_EQ(statistics.remote_statistics.at(0).video_bitrate, 500u);
}

TEST_F(RoomTest, TheNextPipelineStartsFromTheStoredConfigurationOfItsApplication) {
  app_id = 77;
  Enter();
  ::wavo::WavoServerConfig config{.audio = ServerAudioConfig(), .video = ServerVideoConfig{.unlimited_gop = 5}};
  config.audio->common.force_channels = 2;
  config.audio->common.force_bitrate_kbps = 64;
  engine->client->OnServerConfig(config);

  // The new pipeline has entered no room yet, so these values can only come from the store. 64
  // kbit count as 64 * 1024 = 65536.
  Restart();
  pipeline->EnableCustomAudioCapture(true);
  const auto& encoding = engine->channels.at(StreamType::kAudio)->audio_params;
  EXPECT_EQ(encoding.channels, 2);
  EXPECT_EQ(encoding.bitrate, 65536);
  Enter();
  EXPECT_EQ(engine->joins.back().unlimited_gop, 5u);

  // Another application must not inherit the 5. The empty configuration comes last because the
  // store outlives this pipeline and the next one starts from it.
  app_id = 78;
  Enter();
  EXPECT_EQ(engine->joins.back().unlimited_gop, 0u);
  engine->client->OnServerConfig({});
}

TEST_F(RoomTest, NeverLogsASecret) {
  std::mutex mutex;
  std::string log;
  // Lines may come from other threads, hence the mutex. The callback refers to locals and has to
  // be removed before they go.
  Pipeline::SetLogCallback([&](const std::string& line, auto) {
    std::lock_guard lock(mutex);
    log += line;
  });
  Enter();
  pipeline->SwitchRole(WavoRoleType::kAudience, "secret");
  pipeline->SwitchRoom({8, "", "secret", "secret"});
  pipeline->ConnectOtherRoom(R"({"roomId":1,"userId":"u","sign":"secret"})");
  // The closing brace is left out on purpose: a parser's complaint must not quote the text either.
  pipeline->ConnectOtherRoom(R"({"sign":"secret")");
  // A call without secrets, whose line proves that the log was captured at all; an empty log would
  // pass the last check too.
  pipeline->KeepCapturingAfterExiting(true, false);
  clock.RunUntilIdle();
  Pipeline::SetLogCallback(nullptr);
  EXPECT_THAT(log,
              testing::ContainsRegex(
                  R"(wavo_api\([0-9a-f]*[08]\): KeepCapturingAfterExiting \[keep_audio:True\|keep_video:False\])"));
  EXPECT_THAT(log, testing::Not(testing::HasSubstr("secret")));
}

TEST(Resolutions, ComeFromTheCodeUnlessGivenOutright) {
  using Size = std::pair<std::optional<uint32_t>, std::optional<uint32_t>>;
  // Mode 1 turns the size upright. A width or height given outright replaces just that side, so
  // code 112 with a width of 100 keeps its 720. Without a mode the code yields nothing.
  EXPECT_EQ(EncodedSize({.video_resolution = 50, .video_resolution_mode = 1}), Size(128, 176));
  EXPECT_EQ(EncodedSize({.video_resolution = 0, .video_resolution_mode = 0}), Size(640, 360));
  EXPECT_EQ(EncodedSize({.video_resolution = 112, .video_resolution_mode = 0, .video_width = 100}), Size(100, 720));
  EXPECT_EQ(EncodedSize({.video_resolution = 112}), Size());
}

TEST(FrequencyLimiter, DeliversTheLatestOfEachBurst) {
  task::TestClock clock;
  std::vector<int> delivered;
  FrequencyLimiter<int> limiter(200, [&](int value) { delivered.push_back(value); });
  // The values come at 0, 45, 90 ms and so on. The first starts a wait of 200 ms, at whose end 5,
  // set at 180, is the latest. The next wait begins with 6 at 225 and ends at 425, after 10 was
  // set at 405.
  for (int value = 1; value <= 10; ++value) {
    limiter.SetValue(value);
    clock.Advance(45ms);
  }
  // Stop discards the waiting 11. The limiter can be used again afterwards and delivers 10
  // although it was also the last value delivered.
  limiter.SetValue(11);
  limiter.Stop();
  clock.Advance(1s);
  limiter.SetValue(10);
  clock.Advance(1s);
  EXPECT_EQ(delivered, (std::vector{5, 10, 10}));
}

}  // namespace
}  // namespace mistra::wavo::test
