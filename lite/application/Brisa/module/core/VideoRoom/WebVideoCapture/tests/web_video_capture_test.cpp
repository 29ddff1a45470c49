// The web video share against the real browser engine, with a player page of the test's own and a scripted room.

#include "lite/application/Brisa/module/core/VideoRoom/WebVideoCapture/web_video_capture.h"

#include <gmock/gmock.h>

#include <QPushButton>
#include <QRect>
#include <QUrl>
#include <atomic>
#include <cstring>
#include <thread>

#include "lite/application/Brisa/ZuzWidgets/web/cef_widget.h"
#include "lite/application/Brisa/ZuzWidgets/web/cef_widget_app.h"
#include "lite/application/Brisa/module/core/VideoRoom/tests/scripted_room.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/platform/process_util.h"
#include "lite/framework/edubase/settings/settings.h"
#include "lite/framework/edubase/tests/test_host.h"
#include "tests/service/local_service.h"
#include "tests/support/home.h"
#include "tests/support/process.h"
#include "tests/support/qt/application.h"
#include "tests/support/wait.h"

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the global namespace
// with QString. It makes failure messages show the text itself.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

using test_support::WaitFor;
using Frame = IZuzVideoRoom::CRGBVideoFrameBuffer;

// A player that reports its state as the client's player page does, and tells the test what the client asked.
constexpr char kPlayerPage[] = R"html(<body style="margin: 0; background: #2060c0">
  <script>
    const tell = (name, value) => external.nativeCall(name, [JSON.stringify(value)]);
    const state = {err: "0", paused: false, w: 320, h: 240, length: 30, pos: 0};
    const report = () => tell("OnPlayState", state);
    window.videoPlayer = {
      set currentTime(seconds) { state.pos = seconds; report(); },
      pause() { state.paused = true; report(); },
      play() { state.paused = false; report(); },
    };
    window.SetPlaybackRate = rate => tell("rate", {rate});
    window.SlectAudioTrack = id => tell("track", {id});
    window.RotateVideoTo = degrees => tell("rotate", {degrees});
    report();
    tell("OnGetAudioTrackList", {
      "0": {id: "1", language: "zh", label: "国语", kind: "main", enabled: true},
      "1": {id: "x", language: "en", label: "bad", kind: "", enabled: false},
      "2": {id: "3", language: "en", label: "English", kind: "translation", enabled: false},
    });
  </script>)html";

// Gives each test a fresh room, capture and record of results, while the service and the browser
// engine live on for the whole process.
class WebVideoCaptureTest : public testing::Test {
 protected:
  WebVideoCaptureTest() {
    // Done for the first test only: the browser engine can be initialised just once in a process.
    // The pages are registered before any test opens one.
    if (!service_) {
      test_support::StartQtOnDisplay();
      TestHost::Install();
      service_.emplace(test_support::ProgramHome() / "service");
      setenv("CLASSROOM_SETTINGS", service_->settings_file().c_str(), 1);
      const QString cache = QString::fromStdString(test_support::ProgramHome() / "web/");
      CZuzCefWidgetApp::InitCefModuleAndRunCefMsgLoop(false, cache, "TestAgent", false, 0, nullptr);
      service_->http().Route("*", "/player.html", [](auto&) { return service::Response::Html(kPlayerPage); });
      service_->http().Route("*", "/blank.html", [](auto&) { return service::Response::Html("<body></body>"); });
    }
    // The size is kept in the settings and would carry over from the test that stores 640 × 360.
    BaseLib::Base::RemoveConfig("webVideoSharePageSize", true);
  }

  ~WebVideoCaptureTest() override {
    // The window can outlast the capture that opened it. It is looked up by name, so the next test
    // must not begin while the old one is still there.
    capture_.reset();
    (void)WaitFor([] { return CZuzRootWindowWidget::FindRootWinByObjName("WebVideoCaptureWnd") == nullptr; });
  }

  // Opens a page of the local service. The callback's answers are recorded as "1 text" or "0
  // text", and the calls the page makes are kept for Hears.
  void Start(const char* path) {
    capture_->StartWebConternShare(
        &room_, QString("https://pages.test") + path, true, false,
        {&owner_, [this](bool ok, QString text) { results_ << QString("%1 %2").arg(ok).arg(text); }});
    if (CZuzCefWidget* view = capture_->WebView()) {
      QObject::connect(
          view, &CZuzCefWidget::Signal_OnWebJSCall, &owner_,
          [this](QString name, QString params, QString&) { heard_ << name + ' ' + params; }, Qt::UniqueConnection);
    }
  }

  // Takes the place of a call from the page, so a blank page is enough to try any method and
  // parameter, malformed ones included.
  void Call(const QString& method, const QString& parameter) {
    QString unused;
    capture_->Signal_OnWebJSCall(method, parameter, unused);
  }

  // Takes the event out of the record when found, so expecting the same event twice needs two
  // calls from the page.
  testing::AssertionResult Hears(const QString& event) {
    if (WaitFor([&] { return heard_.removeOne(event); })) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "heard only:\n" << heard_.join('\n').toStdString();
  }

  static inline std::optional<service::LocalService> service_;
  QObject owner_;
  ScriptedRoom room_;
  std::unique_ptr<CWebVideoCapture> capture_ = std::make_unique<CWebVideoCapture>();
  QStringList results_;
  QStringList heard_;
};

// Rows are packed at 4 bytes a pixel: at 320 × 240 the centre is pixel 120 × 320 + 160 = 38560, at
// byte 154240. Copying the bytes out avoids an unaligned read.
uint32_t CentrePixel(const Frame& frame) {
  uint32_t pixel = 0;
  std::memcpy(&pixel, frame.data + (static_cast<size_t>(frame.height / 2) * frame.width + frame.width / 2) * 4, 4);
  return pixel;
}

TEST_F(WebVideoCaptureTest, SharesThePagesPictureAndControlsItsPlayer) {
  Start("/player.html");
  CZuzRootWindowWidget* window = capture_->ShareWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle(), "准备分享页面");
  // The state and the tracks arrive in separate calls from the page, so both are awaited before
  // anything is read.
  ASSERT_TRUE(WaitFor([&] { return capture_->CanControlVideo(false) && capture_->GetAudioList().size() == 2; }));
  EXPECT_EQ(capture_->GetVideoDurationSecond(), 30);
  // The page takes the video's size; a track whose id is no number is left out.
  EXPECT_EQ(capture_->WebView()->size(), QSize(320, 240));
  const auto tracks = capture_->GetAudioList();
  EXPECT_EQ(tracks[0].id, 1);
  EXPECT_EQ(tracks[0].label, "国语");
  EXPECT_TRUE(tracks[0].enabled);
  EXPECT_EQ(tracks[1].id, 3);
  EXPECT_EQ(tracks[1].kind, "translation");

  // Frames are pulled on the room's thread all along, also while the share stops.
  std::atomic<bool> pulling = true;
  std::atomic<uint32_t> lastPixel = 0;
  std::atomic<unsigned> lastLength = 0;
  // Until the join below, checks have to be EXPECT and not ASSERT: leaving the test with the
  // thread still joinable would end the whole process. The two atomics carry its results to the
  // test's thread.
  std::thread puller([&] {
    while (pulling) {
      Frame frame;
      capture_->RequestVideoFrame(frame);
      if (frame.length) {
        lastLength = frame.length;
        lastPixel = CentrePixel(frame);
      } else {
        // Without a frame, before the start or after the stop, the pause keeps the loop from
        // spinning.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }
  });

  window->findChild<QPushButton*>("start ZuzSmallBtn")->click();
  // Checked without waiting, so the start has to be reported within the click itself.
  EXPECT_THAT(results_, testing::ElementsAre("1 "));
  EXPECT_TRUE(capture_->isShareStarted());
  EXPECT_EQ(window->windowTitle(), "正在分享");
  EXPECT_TRUE(capture_->ControlPanel()->isHidden());
  // The colour is the page's background #2060c0 with full alpha, and the length shows that the
  // frame has the video's size and not the window's.
  EXPECT_TRUE(WaitFor([&] { return lastPixel == 0xFF2060C0 && lastLength == 320 * 240 * 4; }))
      << std::hex << lastPixel << std::dec << " " << lastLength;

  std::vector<bool> pauses;
  QObject::connect(capture_.get(), &CWebVideoCapture::Signal_OnPauseStateChange, &owner_,
                   [&](bool paused) { pauses.push_back(paused); });
  EXPECT_TRUE(capture_->SetVideoPlaybackRate(1.5));
  EXPECT_TRUE(Hears(R"(rate {"rate":1.5})"));
  // The page listed tracks 1 and 3 only; the request for 2 is passed on all the same.
  EXPECT_TRUE(capture_->SelectAudioTruckById(2));
  EXPECT_TRUE(Hears(R"(track {"id":2})"));
  EXPECT_TRUE(capture_->SetVideoRotate(90));
  EXPECT_TRUE(Hears(R"(rotate {"degrees":90})"));
  EXPECT_TRUE(capture_->SetVideoPosSecond(12.5));
  // The page's setter reports the new position back. 12.5 is exact in binary, so an equality test
  // is enough.
  EXPECT_TRUE(WaitFor([&] { return capture_->GetVideoPosSecond() == 12.5f; }));
  EXPECT_TRUE(capture_->SetVideoPausedOrPlay(true));
  EXPECT_TRUE(WaitFor([&] { return capture_->IsVideoPaused(); }));
  EXPECT_TRUE(capture_->SetVideoPausedOrPlay(false));
  // The report after the seek repeats that the video is playing and gives no signal, which leaves
  // one change for the pause and one for the resumption.
  EXPECT_TRUE(WaitFor([&] { return pauses.size() == 2; }));
  EXPECT_EQ(pauses, (std::vector<bool>{true, false}));

  capture_->StopShare();
  EXPECT_FALSE(capture_->isShareStarted());
  // An empty text after the 0 means an ordinary stop without an error.
  EXPECT_THAT(results_, testing::ElementsAre("1 ", "0 "));
  {
    std::lock_guard lock(room_.mixLock);
    EXPECT_THAT(room_.mixOffs, testing::ElementsAre(std::pair(false, false)));
  }
  // The thread goes on pulling until the window is gone, so that frames are also requested during
  // the teardown.
  EXPECT_TRUE(WaitFor([&] { return capture_->ShareWindow() == nullptr; }));
  pulling = false;
  puller.join();

  // Without a page nothing is handed out, and the controls refuse.
  Frame frame;
  capture_->RequestVideoFrame(frame);
  EXPECT_EQ(frame.data, nullptr);
  EXPECT_FALSE(capture_->SetVideoPlaybackRate(1));
}

// Calls the capture directly, as Start supplies a room and a full address. The callback must stay
// silent too: a refused start is not reported as a failed share.
TEST_F(WebVideoCaptureTest, AStartWithoutARoomOrAddressOpensNothing) {
  capture_->StartWebConternShare(nullptr, "https://pages.test/blank.html", false, false,
                                 {&owner_, [this](bool, QString) { results_ << "called"; }});
  capture_->StartWebConternShare(&room_, "", false, false, {&owner_, [this](bool, QString) { results_ << "called"; }});
  EXPECT_EQ(capture_->ShareWindow(), nullptr);
  EXPECT_TRUE(results_.isEmpty());
}

// Each error ends the share and tells the caller why.
TEST_F(WebVideoCaptureTest, PlayerErrorsStopTheShareWithTheirText) {
  // The first error names both PIPELINE_ERROR_DECODE and a demuxer error and expects the text
  // about the format, so the demuxer part decides; PIPELINE_ERROR_DECODE without it is blamed on
  // hardware decoding. Parameters that cannot be parsed leave the message after the fixed text
  // empty.
  const struct {
    const char* method;
    const char* parameter;
    const char* result;  // Null when the share goes on.
  } cases[] = {
      {"OnPlayState", R"({"err": "0", "paused": false})", nullptr},
      {"OnPlayState", R"({"err": "", "paused": false})", nullptr},
      {"OnPlayState", R"({"err": "PIPELINE_ERROR_DECODE DEMUXER_ERROR_NO_SUPPORTED_STREAMS"})",
       "0 当前视频文件格式不支持，请更换其他格式。"},
      {"OnPlayState", R"({"err": "DEMUXER_ERROR_COULD_NOT_OPEN"})", "0 当前视频文件格式不支持，请更换其他格式。"},
      {"OnPlayState", R"({"err": "PIPELINE_ERROR_DECODE: gpu"})", "0 硬件解码加速异常"},
      {"OnPlayVideoError", R"({"msg": "网络中断"})", "0 视频播放异常 网络中断"},
      {"OnPlayVideoError", "not json", "0 视频播放异常 "},
      {"StopWebVideoShare", "", "0 "},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.parameter);
    // The cases share one fixture, so each has to begin with an empty record.
    results_.clear();
    Start("/blank.html");
    capture_->DoStartShare();
    Call(test.method, test.parameter);
    if (!test.result) {
      EXPECT_TRUE(capture_->isShareStarted());
      EXPECT_THAT(results_, testing::ElementsAre("1 "));
      capture_->StopShare();
      continue;
    }
    EXPECT_FALSE(capture_->isShareStarted());
    EXPECT_THAT(results_, testing::ElementsAre("1 ", test.result));
    // The window is hidden at once but goes away only later, hence the wait before the next case.
    EXPECT_FALSE(capture_->ShareWindow()->isVisible());
    EXPECT_TRUE(WaitFor([&] { return capture_->ShareWindow() == nullptr; }));
  }

  // A stop asked by the page forgets an earlier error.
  results_.clear();
  Start("/blank.html");
  capture_->OnPlayError("PIPELINE_ERROR_DECODE");
  // The error comes before the share has started, so there is no "1 " ahead of it.
  EXPECT_THAT(results_, testing::ElementsAre("0 硬件解码加速异常"));
  Start("/blank.html");
  Call("StopWebVideoShare", "{}");
  // Had the earlier error been kept, its text would follow the 0.
  EXPECT_EQ(results_.last(), "0 ");
}

TEST_F(WebVideoCaptureTest, BadPageCallsChangeNothing) {
  // Stored before the start, because the page takes this size when it opens.
  BaseLib::Base::SetConfig("webVideoSharePageSize", QVariant(QRect(0, 0, 640, 360)), true);
  Start("/blank.html");
  ASSERT_NE(capture_->WebView(), nullptr);
  EXPECT_EQ(capture_->WebView()->size(), QSize(640, 360));
  // Covers broken JSON as well as valid JSON that is not an object; neither may count as a first
  // report from the player.
  for (const char* bad : {"", "{", "[1, 2]", "null", "\"text\"", "{\"err\": 1,}"}) {
    Call("OnPlayState", bad);
    Call("OnGetAudioTrackList", bad);
  }
  EXPECT_FALSE(capture_->CanControlVideo(false));
  EXPECT_TRUE(capture_->GetAudioList().isEmpty());
  EXPECT_FALSE(capture_->SetVideoPosSecond(3));

  // Wrong types are read as absent; a size of 0 or above 1920 × 1080 leaves the page alone.
  for (const char* odd : {R"({"err": 5, "paused": "yes", "w": "x", "h": [], "length": "9"})", R"({"w": 0, "h": 200})",
                          R"({"w": 3840, "h": 2160})"}) {
    Call("OnPlayState", odd);
  }
  // These reports are objects, so they make the video controllable even though their fields are
  // unusable. The length "9" is text and therefore reads as 0.
  EXPECT_TRUE(capture_->CanControlVideo(false));
  EXPECT_EQ(capture_->GetVideoDurationSecond(), 0);
  EXPECT_EQ(capture_->WebView()->size(), QSize(640, 360));
  EXPECT_TRUE(results_.isEmpty());

  // A list is read up to its first gap, and a second one is added.
  Call("OnGetAudioTrackList", R"({"0": {"id": "4"}, "2": {"id": "5"}})");
  Call("OnGetAudioTrackList", R"({"0": {"id": "6"}, "1": null})");
  const auto tracks = capture_->GetAudioList();
  // The first list ends at the missing "1", so track 5 is not reached; the second ends at the
  // null. That leaves 4 and 6.
  ASSERT_EQ(tracks.size(), 2);
  EXPECT_EQ(tracks[0].id, 4);
  EXPECT_EQ(tracks[1].id, 6);
}

TEST_F(WebVideoCaptureTest, APageStartsTheShareItselfAndPausesCountOnlyOnceStarted) {
  Start("/blank.html");
  std::vector<bool> pauses;
  QObject::connect(capture_.get(), &CWebVideoCapture::Signal_OnPauseStateChange, &owner_,
                   [&](bool paused) { pauses.push_back(paused); });
  Call("OnPlayState", R"({"paused": true})");
  // The pause is held back while nothing is shared: the signal says false although the page
  // reported true.
  EXPECT_FALSE(capture_->IsVideoPaused());
  EXPECT_EQ(pauses, std::vector<bool>{false});

  Call("DirectStartShareAndHidCtrlWnd", "");
  EXPECT_FALSE(capture_->ShareWindow()->isVisible());
  // The window is hidden within the call, but the share begins only later, so it has to be
  // awaited.
  EXPECT_FALSE(capture_->isShareStarted());
  ASSERT_TRUE(WaitFor([&] { return capture_->isShareStarted(); }));
  EXPECT_THAT(results_, testing::ElementsAre("1 "));
  // The pause reported before the start was remembered and counts now, without a new report from
  // the page.
  EXPECT_TRUE(capture_->IsVideoPaused());
  // A second start is refused.
  capture_->DoStartShare();
  EXPECT_THAT(results_, testing::ElementsAre("1 "));
}

// Two seconds of a blue picture with a 440 Hz tone.
std::filesystem::path MakeClip() {
  // The folder and the clip have a space and Chinese characters in their names, so the path has to
  // survive being encoded into the page's address.
  const std::filesystem::path folder = test_support::ProgramHome() / "媒体 files";
  std::filesystem::create_directories(folder);
  const std::string tone = folder / "tone.wav";
  test_support::OutputOf({"sox", "-n", "-r", "48000", "-c", "2", tone, "synth", "2", "sine", "440", "vol", "0.5"});
  const std::string clip = folder / "课 1.mp4";
  // The same blue as the scripted page and the same 320 × 240. -y replaces a clip left by an
  // earlier run, and -shortest ends the file with the shorter of picture and tone.
  test_support::OutputOf({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "color=c=0x2060c0:s=320x240:r=25:d=2",
                          "-i", tone, "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", clip});
  return clip;
}

// Encoding and colour conversion shift the values a little, so each channel may differ by 12: for
// 0x20, 32, anything from 20 to 44 passes. The alpha byte is not compared.
bool Near(uint32_t pixel, uint32_t expected) {
  for (int shift : {0, 8, 16}) {
    if (std::abs(int((pixel >> shift) & 0xFF) - int((expected >> shift) & 0xFF)) > 12) return false;
  }
  return true;
}

// The client's own player page plays a local file, starts the share itself and reports the end as the whole length.
TEST_F(WebVideoCaptureTest, TheLocalPlayerPagePlaysAFileToItsEnd) {
  const std::filesystem::path clip = MakeClip();
  // Percent-encoding covers the slashes and any & or # in the path, which would otherwise cut the
  // query short.
  const QString page = BaseLib::PlatformUtil::URLLocalResPreSuffix() + BaseLib::PlatformUtil::GetResPath() +
                       "/LocalWeb/UIWebUIControllerRes/BizForZuz/PlayVideo.html?file=" +
                       QUrl::toPercentEncoding(QString::fromStdString(clip.string()));
  capture_->StartWebConternShare(&room_, page, true, false, {&owner_, [this](bool ok, QString text) {
                                                               results_ << QString("%1 %2").arg(ok).arg(text);
                                                             }});
  // Nobody presses the start button here; on failure the recorded answers show the player's error.
  ASSERT_TRUE(WaitFor([&] { return capture_->isShareStarted(); })) << results_.join('\n').toStdString();
  EXPECT_EQ(capture_->ShareWindow()->windowTitle(), "正在分享");
  EXPECT_FALSE(capture_->ShareWindow()->isVisible());
  // Whole audio and video frames rarely add up to exactly 2 s, hence the tolerance.
  EXPECT_NEAR(capture_->GetVideoDurationSecond(), 2, 0.1);
  EXPECT_EQ(capture_->WebView()->size(), QSize(320, 240));

  uint32_t pixel = 0;
  EXPECT_TRUE(WaitFor([&] {
    Frame frame;
    capture_->RequestVideoFrame(frame);
    // The length is tested first, so the pixel is read only from a frame that has data. It is
    // stored on the way for the failure message.
    return frame.length == 320 * 240 * 4 && Near(pixel = CentrePixel(frame), 0xFF2060C0);
  })) << std::hex
      << pixel;
  // The page's tone goes to the room once the share runs.
  EXPECT_TRUE(WaitFor([&] {
    std::lock_guard lock(room_.mixLock);
    return room_.publishedBlocks > 0;
  }));

  // Paused before the seek, since a playing video would move past 0.5 while the test is looking.
  EXPECT_TRUE(capture_->SetVideoPausedOrPlay(true));
  ASSERT_TRUE(WaitFor([&] { return capture_->IsVideoPaused(); }));
  EXPECT_TRUE(capture_->SetVideoPosSecond(0.5));
  EXPECT_TRUE(WaitFor([&] { return std::abs(capture_->GetVideoPosSecond() - 0.5f) < 0.05f; }));
  // At double speed the remaining 1.5 s take about 0.75 s.
  EXPECT_TRUE(capture_->SetVideoPlaybackRate(2));
  EXPECT_TRUE(capture_->SetVideoPausedOrPlay(false));
  EXPECT_TRUE(WaitFor([&] {
    // The length must be above 0, or a state with both values at 0 would pass as the end. The end
    // must also not be reported as a pause.
    return !capture_->IsVideoPaused() && capture_->GetVideoDurationSecond() > 0 &&
           capture_->GetVideoPosSecond() == capture_->GetVideoDurationSecond();
  })) << capture_->GetVideoPosSecond();
  // Reaching the end does not stop the share: no second answer has come.
  EXPECT_THAT(results_, testing::ElementsAre("1 "));
}

}  // namespace
