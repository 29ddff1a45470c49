// Whole pipelines in a room of the local service, in real time, with a sound server and a display.
#include <gmock/gmock.h>

#include <QApplication>
#include <QListWidget>
#include <QPlainTextEdit>

#include "platform/system/settings.h"
#include "platform/task/main_runner.h"
#include "rtc/sdk/wavo/pipeline/pipeline_interface.h"
#include "rtc/sdk/wavo/pipeline/tests/support/event_log.h"
#include "rtc/sdk/wavo/pipeline/tests/support/media.h"
#include "rtc/video/frame/image_utils.h"
#include "tests/service/rooms/rooms.h"
#include "tests/service/sdk_cloud/cloud_mixer.h"
#include "tests/service/sdk_cloud/completion_reports.h"
#include "tests/service/sdk_cloud/speed_test_nodes.h"
#include "tests/service/test_service.h"
#include "tests/support/qt/application.h"
#include "tests/support/sound_server.h"
#include "tests/support/wait.h"

namespace mistra::wavo::test {
namespace {

using namespace test_support;
using service::rooms::SignalServer;
using Type = WavoVideoStreamType;

constexpr uint32_t kAppId = 1400000001;

// The SDK starts once in a process and stays, so what it talks to stays as long.
class World : public testing::Environment {
 public:
  // Initialize comes last, when the display, the sound server and the service with its parts
  // already run, so whatever the SDK looks for at its start is there.
  void SetUp() override {
    display = &StartQtOnDisplay({.width = 1000, .height = 700});
    sound = std::make_unique<SoundServer>();
    service = std::make_unique<service::TestService>();
    rooms = &service->Use<service::Rooms>();
    service->Use<service::CompletionReports>();
    service->Use<service::CloudMixer>();
    service->Use<service::SpeedTestNodes>();
    PipelineInterface::Initialize({});
  }
  // Goes backwards through SetUp, so the service ends while the sound server still stands. `rooms`
  // is a plain pointer that was taken from the service and isn't cleared, so nothing may use it
  // from here on.
  void TearDown() override {
    service.reset();
    sound.reset();
  }

  Display* display = nullptr;
  std::unique_ptr<SoundServer> sound;
  std::unique_ptr<service::TestService> service;
  service::Rooms* rooms = nullptr;
};
// gtest owns the environment and deletes it at the end, so this is a reference and not an owner.
// Registration happens before main, but the members are filled in SetUp, so they can be used
// inside tests and not in other static initialisers.
World& world = *static_cast<World*>(testing::AddGlobalTestEnvironment(new World));

// Polls on the test's own thread and runs the main runner's waiting tasks before each look.
// Without that, work posted to the main runner would stand still for as long as a test waits. The
// result is false when WaitFor gives up.
bool Until(const std::function<bool()>& condition) {
  return WaitFor([&] {
    platform::task::RunMainTasks();
    return condition();
  });
}

// The width and the middle's brightness of the latest picture of each stream.
class Viewer : public VideoDataClient {
 public:
  // A stream that has had no picture yet gets the entry {0, 0} here and so doesn't match a real
  // width. Encoding shifts brightness a little, hence the margin: 90 accepts 86 to 94.
  bool Shows(Type type, int width, int luma) {
    std::lock_guard lock(mutex_);
    return latest_[type].first == width && std::abs(latest_[type].second - luma) <= 4;
  }

 private:
  void OnRenderVideoFrame(const std::string&, WavoVideoStreamType type,
                          std::unique_ptr<video::NativePixelFrame> picture) override {
    // The middle pixel is found by the stride and not by the width, because rows may be padded:
    // 160x120 with a stride of 192 gives 60 * 192 + 80 = 11600. Plane 0 is the luma only because
    // Watch asks for I420. The user's name is dropped, so a viewer can follow one user at a time;
    // two would overwrite each other.
    const video::PixelBuffer& pixels = *picture->frame->pixelBuffer;
    std::lock_guard lock(mutex_);
    latest_[type] = {pixels.width(), pixels.plane(0)[pixels.height() / 2 * pixels.stride(0) + pixels.width() / 2]};
  }

  std::mutex mutex_;
  std::map<Type, std::pair<int, int>> latest_;
};

// One user of the room, with a pipeline, an API thread, an event log and a viewer of its own.
// `ann->` reaches the pipeline, while `ann.` enters, watches and waits on the member itself.
class Member {
 public:
  explicit Member(std::string name) : name_(std::move(name)) {
    pipeline_->SetVideoDataClient(viewer);
    // Big and sub share one size, so a viewer can look for kWidth on either. The small stream is
    // left to the test that needs it.
    for (const Type type : {Type::kBig, Type::kSub}) {
      pipeline_->SetVideoEncodeParams(
          type, {.video_fps = 15, .video_bitrate = 300, .video_width = kWidth, .video_height = kHeight});
    }
  }
  // The pipeline is handed over together with the thread it was created in. This has to happen in
  // the body, while thread_ still exists; the members go only afterwards.
  ~Member() { PipelineInterface::DestroyPipeline(std::move(pipeline_), &thread_); }

  PipelineInterface* operator->() { return pipeline_.get(); }

  // Only starts the entry; the answer comes later as an event. An empty signature is replaced by
  // one that the service issues for this name, and any other is sent as given, so a test can offer
  // a wrong one. Everyone goes to room 7 and can meet there.
  void StartEntering(WavoRoleType role = WavoRoleType::kAnchor, std::string signature = {}) {
    if (signature.empty()) signature = SignalServer::SignatureFor(name_);
    pipeline_->EnterRoom({.sdk_app_id = kAppId, .user_id = name_, .user_sig = signature, .room_id = 7, .role = role},
                         WavoAppScene::kLive);
  }
  // Waits for the success line alone. A refusal therefore ends as a failed wait, whose message
  // lists what was heard instead.
  testing::AssertionResult Enters(WavoRoleType role = WavoRoleType::kAnchor) {
    StartEntering(role);
    return Hears("entered");
  }
  // Custom rendering sends the pictures to the viewer, so the view itself can be null.
  void Watch(const std::string& user, Type type) {
    pipeline_->EnableVideoCustomRender(true, user, type, video::PixelFormat::kI420, video::BufferType::kPixelBuffer);
    pipeline_->StartRemoteView(user, type, nullptr);
  }

  // Waits for an event that begins so, doing `meanwhile`, and forgets it.
  testing::AssertionResult Hears(
      const std::string& prefix, const std::function<void()>& meanwhile = [] {}) {
    // Erases all the lines with the prefix, not just the first, so a second wait for the same
    // prefix needs a new event. Lines that don't match stay for later waits, so the order in which
    // a test asks needn't be the order of arrival.
    const bool heard = Until([&] {
      meanwhile();
      return std::erase_if(events->lines, [&](const std::string& line) { return line.starts_with(prefix); }) > 0;
    });
    return testing::AssertionResult(heard) << name_ << " heard " << testing::PrintToString(events->lines);
  }

  // Must stay above pipeline_: members are built in the order of declaration, and pipeline_ is
  // created from events and thread_.
  const std::shared_ptr<EventLog> events = std::make_shared<EventLog>();
  const std::shared_ptr<Viewer> viewer = std::make_shared<Viewer>();

 private:
  const std::string name_;
  platform::task::Thread thread_{"APIThread"};
  std::unique_ptr<PipelineInterface> pipeline_ = PipelineInterface::CreatePipelineInThread(events, &thread_);
};

// Keeps a member's custom capture supplied.
class Painter {
 public:
  // The timer keeps a reference to the member, so a painter must be declared after its member and
  // thus go first. A picture every 66 ms makes about 15 a second, the rate that Member sets for
  // the encoder. The end of a painter doesn't switch custom capture off.
  Painter(Member& member, Type type, uint8_t luma) {
    member->EnableCustomVideoCapture(type, true);
    timer_.StartRepeating(std::chrono::milliseconds(66),
                          [&member, type, luma] { member->SendCustomVideoFrame(type, Picture(luma)); });
  }

 private:
  platform::task::Timer timer_;
};

TEST(Call, CarriesCameraShareSmallStreamAndMuteImage) {
  // The camera is a file of 15 white frames, which is one second at 15 a second. The setting must
  // name its folder before the preview starts.
  const fs::path cameras = Home() / "cameras";
  fs::create_directories(cameras);
  OutputOf({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "color=white:320x240:r=15", "-frames", "15", "-pix_fmt",
            "yuv420p", cameras / "white.y4m"});
  const platform::system::ScopedSetting setting("camera_folder", cameras.string());
  // Limited-range video has white at luma 235 and black at 16, not at 255 and 0.
  constexpr int kWhite = 235;
  constexpr int kBlack = 16;

  Member ann("ann");
  Member bob("bob");
  bob.Watch("ann", Type::kBig);
  ASSERT_TRUE(bob.Enters(WavoRoleType::kAudience));
  ann->StartLocalPreview(true, nullptr);
  ASSERT_TRUE(ann.Enters());
  // The first number is the stream, 0 for big and 2 for sub; the second is 1 when it begins and 0
  // when it ends. Bob asked for the view before he entered, and asks again now that the stream is
  // announced.
  ASSERT_TRUE(bob.Hears("video ann 0 1"));
  bob.Watch("ann", Type::kBig);
  EXPECT_TRUE(Until([&] { return bob.viewer->Shows(Type::kBig, kWidth, kWhite); }));

  // The sub stream gets a grey of its own, 90, so it can't be taken for the white camera.
  const Painter share(ann, Type::kSub, 90);
  ASSERT_TRUE(bob.Hears("video ann 2 1"));
  bob.Watch("ann", Type::kSub);
  EXPECT_TRUE(Until([&] { return bob.viewer->Shows(Type::kSub, kWidth, 90); }));

  ann->SetVideoEncodeParams(Type::kSmall,
                            {.video_fps = 15, .video_bitrate = 100, .video_width = 160, .video_height = 120});
  ann->EnableSmallStream(true);
  // The small stream shows the same white as the big one, so its width of 160 is what tells them
  // apart. Bob returns to the big stream afterwards, because the mute image is looked for there.
  bob->SetRemoteVideoStreamType("ann", Type::kSmall);
  EXPECT_TRUE(Until([&] { return bob.viewer->Shows(Type::kSmall, 160, kWhite); }));
  bob->SetRemoteVideoStreamType("ann", Type::kBig);

  // With an image set, muting keeps the stream going and shows the image, here a black one made
  // from no data. Taking the image away while still muted is what ends the stream for bob.
  ann->SetMuteImage(Type::kBig, video::VdeoUtilsAdapter::CreateImage({}, kWidth, kHeight), 10);
  ann->MuteLocalVideo(Type::kBig, true);
  EXPECT_TRUE(Until([&] { return bob.viewer->Shows(Type::kBig, kWidth, kBlack); }));
  ann->SetMuteImage(Type::kBig, nullptr, 10);
  EXPECT_TRUE(bob.Hears("video ann 0 0"));
  ann->ExitRoom(true);
  EXPECT_TRUE(bob.Hears("offline ann"));
}

TEST(Call, CarriesTheScreenUntilTheShareStops) {
  Member ann("ann");
  Member bob("bob");
  ASSERT_TRUE(ann.Enters());
  ASSERT_TRUE(bob.Enters(WavoRoleType::kAudience));
  const auto sources = ann->GetScreenSources({64, 64}, {16, 16});
  ASSERT_FALSE(sources.empty());
  // Sources carry their id as text while the capture takes a number. stoull throws if the text
  // doesn't begin with one.
  ann->StartScreenCapture(Type::kSub, {.source = video::SourceType::kScreenShare,
                                       .captures_screen = true,
                                       .source_id = std::stoull(sources[0].sourceId)});
  EXPECT_TRUE(ann.Hears("share started"));
  ASSERT_TRUE(bob.Hears("video ann 2 1"));
  bob.Watch("ann", Type::kSub);
  // The prefix leaves out the size that follows, so a screen of any size will do.
  EXPECT_TRUE(bob.Hears("picture ann 2"));
  ann->PauseScreenCapture(Type::kSub);
  EXPECT_TRUE(ann.Hears("share paused 0"));
  ann->ResumeScreenCapture(Type::kSub);
  EXPECT_TRUE(ann.Hears("share resumed 0"));
  ann->StopScreenCapture(Type::kSub, video::SourceType::kScreenShare);
  EXPECT_TRUE(ann.Hears("share stopped 0"));
  EXPECT_TRUE(bob.Hears("video ann 2 0"));
}

TEST(Call, CarriesTheMicrophoneToTheSpeaker) {
  const fs::path tone = Home() / "tone.wav";
  // The tone lasts 120 seconds and has to outlast the whole test, since every level below is
  // measured while it plays.
  OutputOf({"sox", "-n", "-r", "48000", "-b", "16", tone, "synth", "120", "sine", "1000", "vol", "0.25"});
  const auto voice = world.sound->Speak(tone);
  const Recording speaker = world.sound->Listen();
  // Judges the newest 4800 samples alone, so the level follows a mute soon instead of being
  // averaged with the sound before it. A shorter recording is no answer yet. The margin keeps the
  // two levels apart: 0.25 accepts 0.21 to 0.29, and 0 accepts less than 0.04.
  const auto hears_level = [&](double expected) {
    return Until([&] {
      constexpr ptrdiff_t kWindow = 4800;
      const auto samples = speaker.Samples();
      return std::ssize(samples) >= kWindow &&
             std::abs(ToneLevel({samples.end() - kWindow, samples.end()}, 1000) - expected) < 0.04;
    });
  };

  Member ann("ann");
  Member bob("bob");
  ASSERT_TRUE(ann.Enters());
  ASSERT_TRUE(bob.Enters(WavoRoleType::kAudience));
  // Both share one sound card, on which a steady tone would pass for echo and for noise.
  for (const char* stage : {"AEC", "ANS", "AGC"}) {
    // Doubled braces come out single, so the first round sends
    // {"api":"enableAudioAEC","params":{"enable":false}}.
    ann->CallExperimentalAPI(Format(R"({{"api":"enableAudio{}","params":{{"enable":false}}}})", stage));
  }
  ann->StartLocalAudio(WavoAudioQuality::kMusic);
  ASSERT_TRUE(ann.Hears("microphone"));
  ASSERT_TRUE(bob.Hears("audio ann 1"));
  EXPECT_TRUE(hears_level(0.25));
  // The first silence is made by bob and the second by ann. The tone has to return in between, or
  // the second check could pass on what the first one left behind.
  bob->MuteRemoteAudio("ann", true);
  EXPECT_TRUE(hears_level(0));
  bob->MuteRemoteAudio("ann", false);
  EXPECT_TRUE(hears_level(0.25));
  ann->SetAudioCaptureVolume(0);
  EXPECT_TRUE(hears_level(0));
  ann->StopLocalAudio();
  EXPECT_TRUE(bob.Hears("audio ann 0"));
}

TEST(Call, CarriesMessagesOnceTheSenderIsAnAnchor) {
  Member ann("ann");
  Member bob("bob");
  ASSERT_TRUE(ann.Enters(WavoRoleType::kAudience));
  ASSERT_TRUE(bob.Enters());
  // An audience member's message is refused on the spot, by the return value and without an event.
  EXPECT_FALSE(ann->SendCustomMessage(3, "early", true, true));
  ann->SwitchRole(WavoRoleType::kAnchor, "key");
  ASSERT_TRUE(ann.Hears("role 0"));

  // SEI data travels inside encoded pictures, so ann needs a running stream. Bob must also have
  // had a picture already, because "page 4" is sent with a count of 1.
  const Painter camera(ann, Type::kBig, 60);
  ASSERT_TRUE(bob.Hears("video ann 0 1"));
  bob.Watch("ann", Type::kBig);
  ASSERT_TRUE(bob.Hears("picture ann 0 320 240"));
  EXPECT_TRUE(ann->SendCustomMessage(3, "hello", true, true));
  EXPECT_TRUE(bob.Hears("command ann 3 hello"));
  const auto bytes = [](std::string_view text) { return CopyOnWriteBuffer(text); };
  EXPECT_TRUE(ann->SendSEIMessage(bytes("page 4"), 1));
  EXPECT_TRUE(bob.Hears("sei ann 0 page 4"));

  // Negative counts are commands and not repeats. With -5 the data is a user's name, and bob
  // thereby subscribes to a further stream of ann's; with -3 the data itself goes out and is heard
  // under stream 3.
  ann->SendSEIMessage({}, -1);
  bob->SendSEIMessage(bytes("ann"), -5);
  // Sends anew at every poll, so the test doesn't depend on bob's subscription being in place for
  // the first one.
  EXPECT_TRUE(bob.Hears("sei ann 3 stroke", [&] { ann->SendSEIMessage(bytes("stroke"), -3); }));
}

TEST(Call, WorksAgainAfterEveryWayOfEnding) {
  Member bob("bob");
  ASSERT_TRUE(bob.Enters());
  Member cat("cat");
  uint8_t luma = 40;
  // Each visit paints another brightness, 80, 120 and then 160, so a picture left from the visit
  // before can't pass for the new one. An ASSERT in here leaves only the lambda, which is why the
  // callers wrap it when more steps follow. The painter ends with the lambda, but cat stays in the
  // room.
  const auto enters_and_is_seen = [&] {
    ASSERT_TRUE(cat.Enters());
    const Painter camera(cat, Type::kBig, luma += 40);
    ASSERT_TRUE(bob.Hears("video cat 0 1"));
    bob.Watch("cat", Type::kBig);
    ASSERT_TRUE(Until([&] { return bob.viewer->Shows(Type::kBig, kWidth, luma); }));
  };

  cat.StartEntering(WavoRoleType::kAnchor, "forged");
  ASSERT_TRUE(cat.Hears("refused -100018"));
  ASSERT_NO_FATAL_FAILURE(enters_and_is_seen());

  {
    // The lock covers just the change. Held during the waits below, it would be kept from whatever
    // else in the service needs it.
    const auto lock = world.service->Lock();
    world.rooms->access().KickOut("cat", 1, "enough");
  }
  ASSERT_TRUE(cat.Hears("exit"));
  ASSERT_TRUE(bob.Hears("offline cat"));
  ASSERT_NO_FATAL_FAILURE(enters_and_is_seen());

  // The viewer leaves, once at the very start of an entry, and finds the picture again.
  bob->ExitRoom(true);
  bob.StartEntering();
  // Leaves without waiting for the entry to be answered; this exit must be reported like the one
  // before it. Counting to 2 proves that, whereas Hears would erase the lines and be content with
  // one.
  bob->ExitRoomSync(-1);
  ASSERT_TRUE(Until([&] { return bob.events->Count("exit 0") == 2; }));
  cat->ExitRoom(true);
  ASSERT_TRUE(cat.Hears("exit 0"));
  // Throws away the old lines. A leftover "video cat 0 1" would otherwise answer the wait for
  // cat's next stream before it exists.
  bob.events->Take();
  ASSERT_TRUE(bob.Enters());
  enters_and_is_seen();
}

TEST(Call, TakesRequestsBeyondTheRoomToTheService) {
  // Looks through the requests that the service has kept. Protobuf writes strings as they are, so
  // a plain search in the serialised body finds them. The lock is needed because the service adds
  // to the list while the test runs.
  const auto asked = [](uint32_t command, const std::string& text) {
    const auto lock = world.service->Lock();
    return std::ranges::any_of(world.rooms->access().requests, [&](const auto& request) {
      return request.command == command && request.body.SerializeAsString().find(text) != std::string::npos;
    });
  };
  {
    const auto lock = world.service->Lock();
    // Must be on before the requests that `asked` looks for are made.
    world.rooms->access().recording = true;
  }
  Member ann("ann");
  ASSERT_TRUE(ann.Enters());
  const Painter camera(ann, Type::kBig, 60);

  ann->ConnectOtherRoom(R"({"strRoomId":"annex","userId":"dan"})");
  EXPECT_TRUE(ann.Hears("linked annex dan 0"));
  EXPECT_TRUE(asked(0x2017, "dan"));
  ann->DisconnectOtherRoom();
  EXPECT_TRUE(ann.Hears("unlinked 0"));

  ann->StartPublishing("lesson_1", Type::kBig);
  EXPECT_TRUE(ann.Hears("publishing 0"));
  EXPECT_TRUE(asked(0x2029, "lesson_1"));
  ann->StopPublishing();
  EXPECT_TRUE(ann.Hears("not publishing 0"));

  ann->StartPublishCDNStream({.app_id = 5, .biz_id = 6, .url = "rtmp://cdn.test/live"});
  EXPECT_TRUE(ann.Hears("relaying 0"));
  EXPECT_TRUE(asked(0x2021, "rtmp://cdn.test/live"));
  ann->StopPublishCDNStream();
  EXPECT_TRUE(ann.Hears("not relaying 0"));

  ann->SetMixTranscodingConfig(std::make_unique<::wavo::MixedTranscodingConfig>(
      ::wavo::MixedTranscodingConfig{.app_id = 5,
                                     .biz_id = 6,
                                     .width = 640,
                                     .height = 480,
                                     .video_bitrate = 500,
                                     .framerate = 15,
                                     .gop = 2,
                                     .sample_rate = 48000,
                                     .audio_bitrate = 64,
                                     .channels = 1,
                                     .stream_id = "mix_1",
                                     .users = {{.user_id = "ann", .layer = 1, .width = 640, .height = 480}}}));
  EXPECT_TRUE(ann.Hears("mixing 0"));
  // Asks the mixer for its result and not just for the request: a mix must exist under the
  // stream_id given above.
  EXPECT_TRUE(world.service->Use<service::CloudMixer>().Mixes().contains("mix_1"));

  ann->StartPublishMediaStream({::wavo::PublishMode::kBigStreamToCdn, {{"rtmp://cdn.test/task"}}}, nullptr, nullptr);
  EXPECT_TRUE(ann.Hears("task started 0"));
  EXPECT_TRUE(asked(0x2033, "rtmp://cdn.test/task"));

  Member dan("dan");
  // Dan is in no room, so a speed test needs none. The 0 says only that the test was taken on; its
  // result arrives as an event.
  EXPECT_EQ(dan->StartSpeedTest({kAppId, "dan", SignalServer::SignatureFor("dan")}), 0);
  EXPECT_TRUE(dan.Hears("speed 1"));
}

TEST(Call, ShowsItsFiguresOnTheDashboard) {
  Member ann("ann");
  Member bob("bob");
  ASSERT_TRUE(ann.Enters());
  ASSERT_TRUE(bob.Enters(WavoRoleType::kAudience));
  const Painter camera(ann, Type::kBig, 60);
  ASSERT_TRUE(bob.Hears("video ann 0 1"));
  bob.Watch("ann", Type::kBig);
  bob->ShowDashboard(true);
  ASSERT_TRUE(Until([] { return QApplication::activeWindow() != nullptr; }));
  // The pointer is kept to the end: after the exit the window is hidden but must still exist for
  // isVisible.
  QWidget* window = QApplication::activeWindow();
  const auto shows = [&](const char* view, const char* text) {
    return Until([&] { return window->findChild<QPlainTextEdit*>(view)->toPlainText().contains(text); });
  };
  // Clicks through the display as a user would, so the row's centre is turned into screen
  // coordinates first. The row must already be listed, because at(0) requires a match.
  const auto click_row = [&](const QString& prefix) {
    auto* list = window->findChild<QListWidget*>();
    const QPoint place =
        list->mapToGlobal(list->visualItemRect(list->findItems(prefix, Qt::MatchStartsWith).at(0)).center());
    world.display->Click(place.x(), place.y());
  };

  // The chosen row decides what the log view shows, so each click must come before the checks that
  // belong to it.
  click_row("local_user_");
  EXPECT_TRUE(shows("log", "sdkversion:10.3.0.12238"));
  click_row("ann_main");
  EXPECT_TRUE(shows("log", "Decode first video frame"));
  EXPECT_TRUE(shows("status", "RES:320x240"));
  // Lets Qt finish painting, so that the saved picture shows the current state.
  ProcessEvents();
  world.display->Screenshot().SavePng(Home() / "dashboard.png");
  bob->ExitRoom(true);
  EXPECT_TRUE(Until([&] { return !window->isVisible(); }));
}

}  // namespace
}  // namespace mistra::wavo::test
