/*
 * Plays a generated test video through a student's classroom window in the real browser engine,
 * then makes a second stream fail and checks that the class restarts exactly once. The fixture
 * publishes the video on the local service, opens the classroom with its controllers and window,
 * and announces the start of the class. The test then hands stream addresses to the quick-live
 * controller. What happens is observed from outside: a property and the screen pixels of the
 * render frame, the loudest sound level reported so far, and a counter of restart notices.
 */
#include <QApplication>
#include <QScreen>

#include "lite/application/Brisa/ZuzWidgets/web/cef_widget_app.h"
#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/interfaces/classroom_window.h"
#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/Brisa/tests/client/video_room_double.h"
#include "lite/application/Brisa/util/Render/frame_render.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/QuicklyLiving/quickly_living_core_controller.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/QuicklyLiving/quickly_living_detail.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/fixture/kestrel_test.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x59.pb.h"
#include "tests/service/classroom/class_room.h"
#include "tests/service/requests/files.h"
#include "tests/support/home.h"
#include "tests/support/process.h"
#include "tests/support/qt/application.h"

namespace {

using service::Directory;
using test_support::WaitFor;
using Quick = CQuicklyLivingCoreController;
constexpr quint64 kStudent = Directory::kStudents[0];
constexpr auto kMain = IZuzVideoRoom::AVStream_Camera;
constexpr auto kAux = IZuzVideoRoom::AVStream_Screen;
// Each wait gets this limit for itself, so the whole test may take several times as long.
constexpr auto kPlayLimit = std::chrono::seconds(60);

// The browser needs a display, which the host's own start would not give.
struct OnDisplay {
  // Base classes are constructed in the order they are listed, so this runs before KestrelTest's
  // constructor as long as OnDisplay stays the first base of the fixture.
  OnDisplay() { test_support::StartQtOnDisplay(); }
};

struct RestartProbe : CCoreClassControllerBase {
  // Every notice counts, whatever its argument, so a repeated restart shows up as 2.
  void OnWillRestartClassRoom(unsigned) override { ++restarts; }
  int restarts = 0;
};

// ffmpeg's colour bars and a 440 Hz tone, as a stream file that the player page plays.
std::string TestPatternFile() {
  const std::string file = (test_support::Home() / "pattern.webm").string();
  // Picture and tone are two separate inputs. The 30 second limit follows both and therefore
  // applies to the output, and -y overwrites an existing file instead of asking.
  test_support::RunCommand({"ffmpeg",
                            "-loglevel",
                            "error",
                            "-f",
                            "lavfi",
                            "-i",
                            "testsrc2=size=640x360:rate=15",
                            "-f",
                            "lavfi",
                            "-i",
                            "sine=frequency=440:sample_rate=48000",
                            "-t",
                            "30",
                            "-c:v",
                            "libvpx",
                            "-b:v",
                            "500k",
                            "-c:a",
                            "libopus",
                            "-y",
                            file});
  // The caller gets the file's bytes, not its path, and publishes them itself.
  return test_support::ReadFile(file);
}

// A student's classroom window whose class plays through live-stream pages in the real browser engine.
class QuickLivePagesTest : private OnDisplay, public KestrelTest {
 protected:
  QuickLivePagesTest() : KestrelTest(kStudent) {
    SetCommonPairs(R"({"net_request_check": "0", "DisableHandsV2": "1"})");
    service_.Use<service::ClassRoom>();
    // Publish returns what the test later uses as the stream address.
    pattern_ = service_.Use<service::Files>().Publish("video/webm", TestPatternFile());
    const QString cache = QString::fromStdString((test_support::Home() / "web").string() + "/");
    CZuzCefWidgetApp::InitCefModuleAndRunCefMsgLoop(false, cache, "TestClient", false, 0, nullptr);

    probe_ = new RestartProbe;
    classroom_ = OpenClassRoom(CZuzContext::kCourse | CZuzContext::kStudent);
    CZuzContext* context = classroom_->GetZuzContext();
    // The probe can be attached only now, since it needs the context of the classroom opened
    // above.
    probe_->InitController(context, "ITestRestartProbe");
    CreateController<VideoRoomDouble, IVideoRoomCoreController>(context);
    Zuz::Core::AddCoreController(context, "IUIClassRoomController");
    quick_ = dynamic_cast<Quick*>(Zuz::Core::AddCoreController(context, "IQuicklyLivingCoreController"));
    // The cast also gives null for a controller of another class; throwing here stops the test
    // before quick_ is dereferenced.
    if (!quick_) throw std::runtime_error("no quick-live controller");
    window_ = &Load(IUIClassRoomWindowController::xtml, Directory::kTermId);
    window_->resize(1280, 760);
    window_->show();
    quillon::im::s2c::msgtype0x210::submsgtype0x59::MsgBody begun;
    begun.set_uint32_subcmd(1);
    // The first mutable call creates the submessage and the second returns the same one, so both
    // fields end up in a single push.
    begun.mutable_msg_subcmd0x1_push_attendclass()->set_uint64_uin(Directory::kTeacher);
    begun.mutable_msg_subcmd0x1_push_attendclass()->set_str_course_abs_id(std::to_string(Directory::kTermId));
    commands_.Send(kStudent, {.command = "0x59", .body = begun.SerializeAsString()});
    Settle();
    classroom_->Listen<IVideoRoomCoreController::Evt_AudioRemortMicPeekLevel>(
        [this](const IVideoRoomCoreController::Evt_AudioRemortMicPeekLevel& event) {
          // Keeping the maximum means that a loud moment between two polls of the waiting test is
          // not lost.
          loudest_ = std::max(loudest_, event.level);
        });
    quick_->SetStreamType(Zuz::kStreamFlv);
  }
  // The listener captures this, so it must be removed here, before the fixture's members and base
  // are destroyed.
  ~QuickLivePagesTest() override { classroom_->UnListen<IVideoRoomCoreController::Evt_AudioRemortMicPeekLevel>(); }

  Quick::LivingInfo Teacher(const std::string& main, const std::string& aux) const {
    Quick::LivingInfo info;
    info.streamType = Zuz::kStreamFlv;
    info.teaMainUrls.uin = CZuzUID(Directory::kTeacher);
    info.teaMainUrls.urls[Zuz::kStreamFlv] = main;
    // With an empty aux address the share's entry stays as constructed, without the teacher's uin
    // or a URL.
    if (!aux.empty()) {
      info.teaAuxUrls.uin = CZuzUID(Directory::kTeacher);
      info.teaAuxUrls.urls[Zuz::kStreamFlv] = aux;
    }
    return info;
  }

  // The share of the frame's pixels that are neither black nor grey: the colour bars.
  static double Colourful(QWidget& frame) {
    // The whole screen is grabbed and cut to the frame's global rectangle, so the result reflects
    // what is really visible. A window covering the frame would be measured instead.
    const QImage picture =
        QApplication::primaryScreen()->grabWindow(0).copy(QRect(frame.mapToGlobal(QPoint()), frame.size())).toImage();
    int coloured = 0;
    for (int y = 0; y < picture.height(); y += 4) {
      for (int x = 0; x < picture.width(); x += 4) {
        const QColor pixel = picture.pixelColor(x, y);
        // Greys and white fail the saturation test. Very dark pixels can still be fully saturated,
        // so brightness is checked too: (255, 0, 0) counts, while (40, 0, 0) has saturation 255
        // but value 40 and does not.
        if (pixel.saturation() > 100 && pixel.value() > 60) ++coloured;
      }
    }
    // One pixel in sixteen is sampled. A 640x360 frame gives 160 x 90 = 14400 samples, so 7200
    // coloured ones return 0.5. The lower bound of 1.0 avoids dividing by zero for an empty
    // picture, which returns 0.
    return coloured / std::max(1.0, picture.width() * picture.height() / 16.0);
  }

  CCoreClassControllerBase* classroom_ = nullptr;
  RestartProbe* probe_ = nullptr;
  Quick* quick_ = nullptr;
  QWidget* window_ = nullptr;
  std::string pattern_;
  int loudest_ = 0;
};

// The teacher's stream plays in the page, picture and sound; a teacher's page that fails restarts the class on the
// room, and only once.
TEST_F(QuickLivePagesTest, TheTeachersStreamPlaysAndAFailingPageRestartsTheClassOnTheRoomOnce) {
  quick_->UpdateLivingStreamsToLocalCache(Teacher(pattern_, {}), Quick::kUpdateAll);
  CQuicklyLivingDetail* page = quick_->PageOf(Directory::kTeacher, kMain);
  ASSERT_TRUE(page);
  // The widget may be destroyed while the test waits; the QPointer then turns null, which is why
  // the waits below test it before use.
  QPointer<QWidget> frame = page->RenderFrame();
  ASSERT_TRUE(frame);
  ASSERT_TRUE(WaitFor([&] { return frame && frame->property(Zuz::RenderProperty::kDrawNothing).toBool(); }, kPlayLimit))
      << "no first frame from the player page";
  ASSERT_TRUE(WaitFor([&] { return loudest_ > 5; }, kPlayLimit)) << "no sound level from the player page";
  // The property checked above says nothing about what is on screen, so at least a fifth of the
  // sampled pixels must also be coloured.
  ASSERT_TRUE(WaitFor([&] { return frame && Colourful(*frame) > 0.2; }, kPlayLimit)) << "the frame shows no bars";
  KestrelTest::Screenshot(*window_, "quick_live_teacher_page");
  // This baseline shows that playing alone restarts nothing, so a later restart belongs to the
  // failing page.
  EXPECT_EQ(probe_->restarts, 0);

  // The share's address leads nowhere: its page reports the failure, and the class goes to the room.
  const std::string missing = pattern_ + "-gone";
  // The main address is unchanged, so the share is the only stream that can newly fail.
  quick_->UpdateLivingStreamsToLocalCache(Teacher(pattern_, missing), Quick::kUpdateTeachers);
  ASSERT_TRUE(WaitFor([&] { return probe_->restarts > 0; }, kPlayLimit)) << "the failing page did not restart";
  EXPECT_EQ(quick_->GetForceDowngradeCtxID(), static_cast<int>(Directory::kTermId));
  QString unused;
  // A second error goes straight to the handler, this time under the teacher's uin, when the class
  // has already been sent to the room. The count must stay at 1.
  quick_->HandleJSCall("LiveError", R"({"errCode": -100, "errMsg": "again"})", unused, Directory::kTeacher);
  EXPECT_EQ(probe_->restarts, 1);
  quick_->ResetForceFlag();
}

}  // namespace
