/*
 * Tests the object-style API, whose types are in the global namespace, while the native types of
 * the same names are in `mistra`. The room tests run an object cloud against a native member, a
 * sub cloud that outlives its main cloud, and a custom track that plays on the local sound server.
 * The rest need no room: they call the pipeline client or a conversion directly and compare
 * results, including those for values out of range.
 */
#include "platform/task/main_runner.h"
#include "rtc/sdk/common/manager/device_types.h"
#include "rtc/sdk/wavo/apple/wavo_audio_custom_track.h"
#include "rtc/sdk/wavo/apple/wavo_cloud.h"
#include "rtc/sdk/wavo/tests/classroom.h"

using namespace std::chrono_literals;
using mistra::test::Member;
using mistra::test::RoomApi;
using test_support::WaitFor;
using testing::ElementsAre;

namespace {

// A delegate that turns callbacks into values a test can poll. Events are short strings: a message
// reads like "nat pong", a device like "a11", its id followed by type and state.
class Application : public WavoCloudDelegate, public WavoVideoRenderDelegate {
 public:
  // A result below zero is a failure to enter, so it leaves the flag false.
  void onEnterRoom(int result) override { entered = result >= 0; }
  void onExitRoom(int) override { entered = false; }
  void onRecvCustomCmdMsgUserId(Text user, int, uint32_t, const WavoData& message) override {
    events.push_back(user + " " + std::string(message.begin(), message.end()));
  }
  void onDevice(Text id, int type, int state) override {
    events.push_back(id + std::to_string(type) + std::to_string(state));
  }
  // The first byte of an I420 picture is the brightness of its top left pixel, which stands for
  // the whole of a flat picture. The stream number is the index, so it must be 0 to 2.
  void onRenderVideoFrame(const WavoVideoFrame& frame, Text, int stream) override { lumas[stream] = frame.data[0]; }

  bool entered = false;
  std::vector<std::string> events;
  std::atomic<int> lumas[3] = {};
};

WavoVideoFrame Picture(uint8_t luma) {
  return {.pixelFormat = WavoVideoFrame::kI420,
          .bufferType = WavoVideoFrame::kData,
          .data = WavoData(mistra::test::FlatPicture(640, 360, luma)),
          .width = 640,
          .height = 360};
}

TEST_F(RoomApi, TheObjectApiCarriesACallToANativePeer) {
  const auto application = std::make_shared<Application>();
  const WavoCloud::Ptr cloud = WavoCloud::init();
  cloud->setDelegate(application);
  cloud->enterRoom({mistra::test::kAppId, "obi", service::rooms::SignalServer::SignatureFor("obi"), 11}, 1);
  Member nat("nat");
  // Both sides must be in the room before any media is sent, and entering ends asynchronously.
  ASSERT_TRUE(nat.Enter(11) && WaitFor([&] { return application->entered; }));

  cloud->enableCustomVideoCapture(true);
  cloud->enableCustomAudioCapture(true);
  nat->enableCustomVideoCapture(mistra::WavoVideoStreamTypeSub, true);
  // Declared after the clouds that its task holds by reference, so it is destroyed before them.
  platform::task::Timer performer;
  // Every tick sends one picture and one 20 ms block of tone, so the sound keeps pace with real
  // time. The task owns `slide`, and is mutable so that slide.data() gives a writable pointer.
  performer.StartRepeating(20ms, [&, slide = mistra::test::FlatPicture(640, 360, 70)]() mutable {
    WavoVideoFrame picture = Picture(200);
    picture.timestamp = WavoCloud::generateCustomPTS();
    cloud->sendCustomVideoData(picture);
    cloud->sendCustomAudioData({.data = WavoData(mistra::test::ToneBlock())});
    const mistra::WavoVideoFrame shared{mistra::WavoVideoPixelFormat_I420, mistra::WavoVideoBufferType_Buffer,
                                        slide.data(), -1, uint32_t(slide.size())};
    nat->sendCustomVideoData(mistra::WavoVideoStreamTypeSub, &shared);
  });
  nat.Watch("obi", mistra::WavoVideoStreamTypeBig);
  EXPECT_TRUE(nat.Sees("obi", 640, 360, 200));
  EXPECT_TRUE(nat.HearsToneOf("obi"));

  cloud->setRemoteVideoRenderDelegate("nat", application, WavoVideoFrame::kI420, WavoVideoFrame::kData);
  cloud->startRemoteSubStreamView("nat", {});
  // Nat's slide of 70 went out on the sub stream, hence index 2. Encoding shifts brightness a
  // little, so 58 to 82 passes.
  EXPECT_TRUE(WaitFor([&] { return std::abs(application->lumas[2] - 70) <= 12; }));
  EXPECT_TRUE(cloud->sendCustomCmdMsg(2, WavoData("ping"), true, true));
  EXPECT_TRUE(nat.Hears("command obi 2 ping"));
  nat->sendCustomCmdMsg(2, reinterpret_cast<const uint8_t*>("pong"), 4, true, true);
  EXPECT_TRUE(WaitFor([&] { return std::ranges::count(application->events, "nat pong") == 1; }));
  cloud->exitRoom();
  EXPECT_TRUE(WaitFor([&] { return !application->entered; }));
}

TEST_F(RoomApi, ASubCloudMayOutliveItsMainCloud) {
  const WavoCloud::Ptr sub = WavoCloud::sharedInstance()->createSubCloud();
  EXPECT_EQ(sub->createSubCloud(), nullptr);
  EXPECT_THAT(WavoCloud::sharedInstance()->wavoSubClouds(), ElementsAre(sub));
  // The test still holds `sub`, which has to stay usable; its link to the main cloud must read as
  // null instead of dangling.
  WavoCloud::destroySharedIntance();
  EXPECT_EQ(sub->mainCloud(), nullptr);

  bool answered = false;
  // The flag turns true only for a null image, so a callback that brought a picture would let the
  // wait run out.
  sub->snapshotVideo("", 0, [&](WavoCloud::Image image) { answered = !image; });
  EXPECT_TRUE(WaitFor([&] { return answered; }));
}

TEST_F(RoomApi, ACustomTrackPlaysWithoutARoomAtItsVolume) {
  WavoAudioCustomTrack track;
  const WavoAudioFrame tone{.data = WavoData(mistra::test::ToneBlock())};
  // Until playout is enabled, a write is refused with -1.
  EXPECT_EQ(track.writeData(tone), -1);
  track.setPlayoutVolume(50);
  track.enablePlayout(true);
  const test_support::Recording speaker = servers.sound.Listen();
  int buffered = 0;
  EXPECT_TRUE(WaitFor([&] {
    // Writing an empty frame just reads how much is buffered; tone blocks then top it up to 200.
    // Repeating this on each poll keeps the track from running dry while the recording is
    // measured.
    for (buffered = track.writeData({}); buffered < 200;) buffered = track.writeData(tone);
    const std::vector<int16_t> heard = speaker.Samples();
    // Measures just the latest 4800 samples, so that silence from before the tone started does not
    // lower the level.
    if (heard.size() < 4800) return false;
    return std::abs(test_support::ToneLevel({heard.end() - 4800, heard.end()}, mistra::test::kToneHz) - 0.15) < 0.02;
  }));
}

// Of the four events only two get through: a state other than added or removed is dropped, and so
// is an unknown device type. In "a11" the speaker is type 1 and added is 1; in "d00" the
// microphone is type 0 and removed is 0.
TEST(ObjectApi, DeviceStatesAreSwappedAndAGoneDelegateIsSkipped) {
  using Type = mistra::manager::internal::MediaDeviceType;
  using State = mistra::manager::internal::MediaDeviceState;
  auto application = std::make_shared<Application>();
  mistra::wavo::WavoPipelineClient client;
  client.SetWavoCloudDelegate(application);
  client.OnDeviceChanged("a", Type::kSpeaker, State::kAdded);
  client.OnDeviceChanged("b", Type::kSpeaker, State::kActive);
  client.OnDeviceChanged("c", Type::kUnknown, State::kAdded);
  client.OnDeviceChanged("d", Type::kMicrophone, State::kRemoved);
  EXPECT_THAT(application->events, ElementsAre("a11", "d00"));
  // Lets go of the test's own reference to the delegate; the event that follows has to pass
  // without one.
  application.reset();
  client.OnEnterRoom(1, "");
}

TEST(ObjectApi, AScreenMixTakesOneOfTheMixersShapes) {
  // Each pair is a screen and its mix. 2880 x 1800 is 16:10 and shrinks to 1920 x 1200, while 1440
  // x 900 has that shape and already fits. 3000 x 2000 is 3:2, which has no shape of its own, and
  // gets 1920 x 1080, as does an empty screen. An upright screen gets an upright mix.
  const std::pair<int, int> cases[][2] = {{{2880, 1800}, {1920, 1200}}, {{3840, 2160}, {1920, 1080}},
                                          {{3000, 2000}, {1920, 1080}}, {{1440, 900}, {1440, 900}},
                                          {{1600, 2560}, {1200, 1920}}, {{0, 0}, {1920, 1080}}};
  for (const auto& [screen, mix] : cases) {
    EXPECT_EQ(WavoTranscodingConfig::calcScreenResolutionWidth(screen.first, screen.second), mix);
  }
}

TEST(ObjectApi, ValuesConvertWithTheirDefaultsAndLimits) {
  // The first user has a fractional x, which is cut from 1.9 to 1, and an unknown stream type 9,
  // which becomes the big stream. The second has an unknown input type 4, which becomes audio with
  // video.
  const WavoTranscodingConfig config{
      .mixUsers = {{.rect = {1.9, 2, 3, 4}, .streamType = 9, .pureAudio = true}, {.streamType = 2, .inputType = 4}}};
  const wavo::MixedTranscodingConfig mix = config.convertToCppParams();
  EXPECT_EQ(mix.mixed_mode, wavo::MixedMode::kManual);
  EXPECT_EQ(std::tuple(mix.users[0].x, mix.users[0].stream_type, mix.users[0].input_type),
            std::tuple(1u, wavo::StreamType::kBigStream, wavo::MixedInputType::kPureAudio));
  EXPECT_EQ(std::tuple(mix.users[1].stream_type, mix.users[1].input_type),
            std::tuple(wavo::StreamType::kSubStream, wavo::MixedInputType::kAudioVideo));
  EXPECT_EQ(WavoPublishTarget{.mode = 7}.convertToCppParams().mode, wavo::PublishMode::kNone);
  EXPECT_EQ(WavoPublishCDNParam{.streamId = "s"}.convertToCppParams().stream_id, "s");
  // The empty name is left out, so two users remain of three.
  EXPECT_THAT((WavoAudioParallelParams{2, {"a", "", "b"}}.convertToCppParams().default_selected_users),
              ElementsAre("a", "b"));

  const auto encoder = WavoVideoEncParam{.rcMethod = 2, .codecType = 1}.convertToCppParams();
  // The rate control number 2 becomes 1, and a gop that was not set stays absent instead of
  // turning into 0.
  EXPECT_EQ(std::tuple(encoder.rc_method, encoder.strategy, encoder.gop), std::tuple(1u, 0u, std::nullopt));
  EXPECT_EQ((WavoVideoEncParam{.videoResolution = 64, .resMode = 1}.resolution()), (mistra::video::Size{720, 960}));
  // The loss is kept as a fraction and printed as a percentage: 0.05 reads 5.00%.
  EXPECT_EQ((WavoSpeedTestResult{.ip = "h", .upLostRate = 0.05}.description()),
            "ip: h, quality: 0, upLostRate: 5.00%, downLostRate: 0.00%, rtt: 0");

  WavoVideoFrame picture = Picture(9);
  picture.rotation = 1;
  EXPECT_EQ(picture.convertToInnerFrame()->orientation, 8u);
  // The data still holds 360 rows while the frame now claims 361, so the conversion must refuse it
  // instead of reading past the end.
  ++picture.height;
  EXPECT_EQ(picture.convertToInnerFrame(), nullptr);
}

}  // namespace
