/*
 * Checks the parts that need no running room: encoder plans, stream naming, screen and file
 * capture, the mix layout, the play address and small helpers. Plans, layouts and addresses are
 * flattened into short strings, so that one comparison covers a whole result. The capture tests
 * run real sources, wait until enough has happened and only then look at what was recorded. Each
 * layout or address test fills a CDataCenter of its own, so nothing carries over between them.
 */
#include <gmock/gmock.h>

#include "lite/application/WavoWarper/SdkDemo/mix_layout.h"
#include "lite/application/WavoWarper/SdkDemo/raw_file_capture.h"
#include "lite/application/WavoWarper/SdkDemo/text.h"
#include "lite/application/WavoWarper/room/enter_params.h"
#include "lite/application/WavoWarper/share/encoder_plan.h"
#include "lite/application/WavoWarper/share/sub_stream_data_src.h"
#include "lite/application/WavoWarper/wavo_util.h"
#include "lite/framework/edubase/edudebug/format.h"
#include "platform/base/json.h"
#include "tests/support/home.h"
#include "tests/support/qt/application.h"
#include "tests/support/wait.h"

using test_support::WaitFor;
using testing::ElementsAre;

namespace {

TEST(EncoderPlan, FollowsLevelContentRoleAndScale) {
  using enum IZuzVideoRoom::VideoBizType;
  // Each plan reads: resolution code, size, frame rate, bitrate, lowest and highest QP, seconds
  // between key frames. A scale of 0.5 halves 1400k to 700k but takes 20fps only to 15; 0.7 turns
  // 1200k into 840k and 20fps into 17; a scale of 2 raises nothing.
  const struct {
    IZuzVideoRoom::ZuzEncodeVideoParam request;
    EncoderConditions conditions;
    const char* plan;
  } cases[] = {
      {{1, 5}, {}, "52 240x180 5fps 100k 10-50 3s"},
      {{1, 6}, {}, "52 240x180 6fps 150k 10-50 3s"},
      {{3, 5}, {}, "62 640x480 5fps 200k 10-50 3s"},
      {{8, 12, VideoBiz_Screen}, {}, "114 2560x1440 12fps 1500k 26-36 8s"},
      {{8, 23, VideoBiz_Screen}, {}, "114 2560x1440 23fps 1500k 10-50 8s"},
      {{7, 20, VideoBiz_MediaFile}, {}, "114 1920x1080 20fps 1200k 10-50 5s"},
      {{7, 20}, {"标清高清"}, "112 1920x1080 20fps 1400k 10-50 3s"},
      {{5, 20}, {"蓝光高帧率"}, "112 960x540 20fps 1200k 10-50 3s"},
      {{6, 24}, {"高帧率"}, "112 1280x720 29fps 1300k 10-50 3s"},
      {{7, 20}, {"", 0.5}, "114 1920x1080 15fps 700k 10-50 5s"},
      {{7, 20, VideoBiz_MediaFile}, {"", 0.7}, "114 1920x1080 17fps 840k 10-50 8s"},
      {{7, 20}, {"", 2}, "114 1920x1080 20fps 1400k 10-50 3s"},
      {{4, 20}, {"", 1, true}, "64 960x720 20fps 810k 10-50 3s"},
  };
  for (const auto& [request, conditions, expected] : cases) {
    const auto [param, size, minQp, maxQp, gop] = PlanEncoder(request, conditions).value();
    EXPECT_EQ(fmt::format("{} {}x{} {}fps {}k {}-{} {}s", param.videoResolution, size.width(), size.height(),
                          param.videoFps, param.videoBitrate, minQp, maxQp, gop),
              expected);
  }
  // Levels just outside the table's 1 to 8 must give no plan, not the nearest one.
  EXPECT_FALSE(PlanEncoder({.level = 0}, {}));
  EXPECT_FALSE(PlanEncoder({.level = 9}, {}));
}

TEST(BusinessInfo, NamesBothStreamsOrNoneUnlessRecordingIsOff) {
  EXPECT_EQ(BusinessInfo({.streamIdMain = "m"}, false), "");
  // One stream name is enough once the flag is true. The quote inside the name shows that it is
  // escaped, as the text must parse back to the same name.
  const Json::Value info = *platform::ParseJsonObject(BusinessInfo({.streamIdMain = "a\"b"}, true));
  EXPECT_EQ(info["Str_uc_params"]["userdefine_streamid_main"], "a\"b");
  EXPECT_EQ(info["Str_uc_params"]["userdefine_push_args"], "rtemp_id=30");
}

// The fixture is itself the capture callback. The count and the last sent size are guarded for use
// across threads; size and pixels are plain, so a test changes them only while no capture runs.
class Share : public testing::Test, public IZuzVideoRoom::IZuzVideoCaptureCallback {
 protected:
  Share() {
    test_support::StartQtOffscreen();
    source.m_fnOnVideoFrame = [this](mistra::WavoVideoFrame& frame) { sent.Set(QSize(frame.width, frame.height)); };
  }

  void RequestVideoFrame(IZuzVideoRoom::CRGBVideoFrameBuffer& buffer) override {
    // A blocking queued call returns only after the main thread has run the empty function in its
    // event loop. Called from the main thread itself it would never return.
    if (needsMainThread)
      QMetaObject::invokeMethod(
          qApp, [] {}, Qt::BlockingQueuedConnection);
    // The buffer only points into pixels, which must therefore stay as they are until the capture
    // has stopped.
    buffer = {pixels.data(), unsigned(size.width()), size.height(), unsigned(pixels.size())};
    ++requests;
  }

  QSize size;
  std::vector<uint8_t> pixels;
  bool needsMainThread = false;
  std::atomic<int> requests = 0;
  Locked<QSize> sent;
  CZuzSubStreamDataSrc source;
};

TEST_F(Share, FitsPicturesToTheEncoderAndDropsTheUnusable) {
  // An empty sent size means that no frame may come out. 2561x1440 shrinks to a width of 2560,
  // which makes the height 1439.4, and ends at the even 1438. 20x4000 would be about 7 wide at a
  // height of 1440 and is dropped, as is a 64x64 picture of 16383 bytes instead of 16384.
  const struct {
    QSize given;
    QSize sent;
    int missingBytes = 0;
  } cases[] = {{{1366, 768}, {1360, 768}},
               {{1920, 1081}, {1920, 1080}},
               {{3840, 2160}, {2560, 1440}},
               {{2561, 1440}, {2560, 1438}},
               {{15, 100}, {}},
               {{20, 4000}, {}},
               {{64, 64}, {}, 1}};
  for (const auto& test : cases) {
    size = test.given;
    pixels.assign(size.width() * size.height() * 4 - test.missingBytes, 0);
    // Cleared for each row, or a dropped picture would seem to have the size sent for the row
    // before.
    sent.Set({});
    requests = 0;
    source.StartScreenCaputre(this, 60);
    // The count rises before the picture is handed back, so one request would not show that
    // anything was done with it.
    ASSERT_TRUE(WaitFor([&] { return requests >= 2; }));
    source.StopScreenCapture();
    EXPECT_EQ(sent.Get(), test.sent) << size.width();
  }
}

// The stop is called on the very thread that the capture callback waits for. A stop that merely
// blocked until the callback returned would hang here.
TEST_F(Share, StopsWhileTheSourceWaitsForTheMainThread) {
  std::vector<bool> states;
  source.m_fnOnStateChanged = [&](bool started) { states.push_back(started); };
  needsMainThread = true;
  // Whether a stop meets a waiting callback is a matter of timing, hence the many rounds.
  for (int round = 0; round < 20; ++round) {
    ASSERT_TRUE(source.StartMediaFileCapture(nullptr, this, false));
    EXPECT_EQ(source.GetCurState(), State_MediaFile);
    std::this_thread::yield();
    source.StopMediaFileCapture();
    // The exchange empties the list, so each round must report exactly one start and then one
    // stop.
    EXPECT_THAT(std::exchange(states, {}), ElementsAre(true, false));
  }
}

TEST(RawFileCapture, LoopsOverWholeBlocksAndPadsAShortFile) {
  const auto play = [](std::string_view contents) {
    const auto file = test_support::Home() / "raw";
    test_support::WriteFile(file, contents);
    // Declared before the capture, so that it is still there while the capture is being destroyed.
    Locked<std::string> played;
    const RawFileCapture capture(file, 3, std::chrono::milliseconds(1), [&](std::span<char> block) {
      played.Set(played.Get().append(block.begin(), block.end()));
    });
    EXPECT_TRUE(WaitFor([&] { return played.Get().size() >= 9; }));
    return played.Get().substr(0, 9);
  };
  // With blocks of 3, "abcdefg" gives "abc" and "def"; the lone "g" is left out and the file
  // starts over. A file shorter than a block is filled up with zeros instead.
  EXPECT_EQ(play("abcdefg"), "abcdefabc");
  EXPECT_EQ(play("a"), std::string("a\0\0a\0\0a\0\0", 9));
}

// Writes each input as user@room, z order, left,top-right,bottom, and marks those with sound only.
// The words are copied while the layout lives, so the result does not depend on it.
std::vector<std::string> Inputs(CDataCenter& data) {
  const MixLayout layout(data, "");
  std::vector<std::string> inputs;
  for (const auto& input : std::span(layout.Config().mixUsersArray, layout.Config().mixUsersArraySize)) {
    inputs.push_back(fmt::format("{}@{} z{} {},{}-{},{}{}", input.userId, TextOrEmpty(input.roomId), input.zOrder,
                                 input.rect.left, input.rect.top, input.rect.right, input.rect.bottom,
                                 input.pureAudio ? " sound" : ""));
  }
  return inputs;
}

TEST(MixLayout, TilesPicturesAndKeepsToSixteenInputs) {
  CDataCenter data;
  data.m_localUserInfo = {.userId = "me", .publishesSubVideo = true};
  data.m_remoteUser["a"] = {.userId = "a", .audioAvailable = true};
  data.m_remoteUser["b"] = {.userId = "b", .mainVideoAvailable = true};
  data.m_pkUserList = {{"b", 1234}};
  // The sound-only user takes z order 3 but no tile: b's tile starts at 400, directly one step of
  // 320 below the one at 80.
  EXPECT_THAT(Inputs(data), ElementsAre("me@ z1 0,0-960,720", "me@ z2 660,80-900,320", "a@ z3 0,0-0,0 sound",
                                        "b@1234 z4 660,400-900,640"));
  // Looping over a string, not the literal, keeps the literal's closing zero from becoming an
  // eleventh user.
  for (const char digit : std::string("0123456789")) {
    data.m_remoteUser[{'c', digit}] = {.userId = {'c', digit}, .mainVideoAvailable = true, .subVideoAvailable = true};
  }
  EXPECT_EQ(Inputs(data).size(), 16u);
  // The first four inputs stay, and c0 to c5 add two each: 4 + 12 = 16. The users from c6 on find
  // no room.
  EXPECT_EQ(Inputs(data).back(), "c5@ z16 20,40-260,280");

  data.m_mixTemplateID = 3;
  data.m_videoEncParams.resMode = 1;
  // With this template the last input is the eighth and names a placeholder, however many users
  // there are. Its tile is upright, 144x256.
  EXPECT_EQ(Inputs(data).back(), "$PLACE_HOLDER_REMOTE$@ z8 504,52-648,308");
}

TEST(DataCenter, ScalesBitratesForLiveScenesAndNamesThePlayAddress) {
  CDataCenter data;
  EXPECT_EQ(data.getVideoConfigInfo(112).defaultBitrate, 1875);
  // There is no address before the app and the room are known.
  EXPECT_EQ(data.GetCdnUrl("u"), "");
  data.setAppid(14, 9);
  data.m_localUserInfo = {.roomId = 7, ._bEnterRoom = true};
  EXPECT_EQ(data.GetCdnUrl("u"), "http://9.liveplay.quillon.test/live/14_7_u_main.flv");
}

TEST(WavoUtil, WorkedExamples) {
  const auto aligned = [](int64_t width, int64_t height) {
    WavoUtil::getSizeAlign16(width, height, width, height);
    return fmt::format("{}x{}", width, height);
  };
  EXPECT_THAT(
      (std::array{aligned(640, 360), aligned(1366, 768), aligned(1280, 722), aligned(1920, 1080), aligned(100, 100)}),
      ElementsAre("640x368", "1376x768", "1296x736", "1936x1088", "112x112"));
  // Minutes do not turn into hours: 3600000 ms is 60:00.
  EXPECT_EQ(WavoUtil::convertMSToTime(61000, 3600000), L"01:01/60:00");
  char text[] = "a,,b";
  // The empty piece between the commas is skipped and takes no number.
  EXPECT_EQ(WavoUtil::split(text, ","), (std::map<int, std::string>{{0, "a"}, {1, "b"}}));
  EXPECT_EQ(UTF82Wide("a\xFF"), L"a\uFFFD");

  uint8_t digest[kMd5Length];
  QuillonMd5(reinterpret_cast<const uint8_t*>("abc"), 3, digest);
  // This is the well-known MD5 test value for "abc".
  EXPECT_EQ(QByteArray(reinterpret_cast<char*>(digest), kMd5Length).toHex(), "900150983cd24fb0d6963f7d28e17f72");
}

}  // namespace
