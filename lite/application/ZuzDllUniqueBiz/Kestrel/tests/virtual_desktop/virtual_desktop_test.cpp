/*
 * Drives the teacher's virtual desktop through a real X display, a room double and another
 * program's window. A start shows a picture window over the classroom's share area, and the tests
 * check that the room captures exactly that rectangle and that a foreign window is fitted into it.
 * Frames then pass through the classroom's video layer, which rewrites them in place while the
 * classroom is minimised, so the tests read the buffer back after each call. Also covered are a
 * missing background picture, a quick stop and restart, and a start without a room.
 */
#include <QApplication>
#include <QLabel>
#include <QStackedWidget>
#include <QTimer>
#include <QWindow>
#include <atomic>
#include <thread>

#include "lite/application/Brisa/ZuzWidgets/msg_box_widget.h"
#include "lite/application/Brisa/interfaces/classroom_window.h"
#include "lite/application/Brisa/module/core/VideoRoom/AVVideoDrawLayer/video_draw_layer.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/screen_share.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/share/share_fixture.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/settings/settings.h"
#include "platform/desktop/window.h"
#include "platform/desktop/window_list.h"
#include "tests/support/qt/application.h"

namespace {

using test_support::WaitFor;
using Desktop = IUIVirtualDesktopShareController;

constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 360;
// Planar 4:2:0 layout: 640 * 360 = 230400 luma bytes, then half as many chroma bytes, 345600 in
// all.
constexpr size_t kFrameBytes = kFrameWidth * kFrameHeight * 3 / 2;

// The virtual desktop fits other programs' windows, so the classroom shows on an X server; and it is offered on the
// platform of type 1 only.
struct OnDisplayOfType1 {
  OnDisplayOfType1() {
    test_support::StartQtOnDisplay();
    BaseLib::Base::Privite::SetPlatformType(ZUZ_PLATFORM_WINDOWS);
  }
  // Leaves the Mac type set for whatever runs next in the process, not a saved earlier value.
  ~OnDisplayOfType1() { BaseLib::Base::Privite::SetPlatformType(ZUZ_PLATFORM_MAC); }
};

// The base order matters: OnDisplayOfType1 is constructed before ShareTest and destroyed after it,
// so the display and the platform type are already in place when the classroom is built and stay
// until it is gone.
class VirtualDesktopTest : private OnDisplayOfType1, public ShareTest {
 protected:
  VirtualDesktopTest() : ShareTest(":/ForZuz/LiveClassRoom/Teacher/ClassRoomTeacherTabsForScreen.ui") {
    tabs->Switch(IUIClassRoomTabControllerForTeacher::TabScreenShare);
    test_support::ProcessEvents();
  }
  // The sender thread uses this object and the classroom's controller, so it is joined before
  // either goes. Destroying a std::thread that is still joinable would end the process.
  ~VirtualDesktopTest() override { StopFrames(); }

  Desktop& desktop() { return *classroom->FindController<Desktop>(); }
  QWidget& Area() { return Child<QWidget>(*page, "CT_IUIVirtualDesktopShareController"); }
  // Searches the top-level widgets because the picture window is not a child of the page. The
  // result is null if no such window exists, and also if it is not a QLabel.
  static QLabel* Background() {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->objectName() == "VirtualDesktopBackgroundWin") return qobject_cast<QLabel*>(top);
    return nullptr;
  }
  // The rectangle the room was last given to capture; it stays a null QRect if the call fills
  // nothing in.
  QRect Captured() {
    QRect rect;
    op().GetCurrentScreenOrWndShareingRect(&rect, nullptr);
    return rect;
  }

  // Opens the start window and starts from it, as the teacher does.
  void StartFromTheWindow() {
    Child<QAbstractButton>(*page, "VirtualDesktopButton ZuzSmallBtn").click();
    QWidget& start = Find<QWidget>("CT_IUIVirtualDesktopStartConfigWndController");
    ASSERT_TRUE(WaitFor([&] { return start.isVisible(); }));
    EXPECT_TRUE(Child<QLabel>(start, "labelTips").text().contains("【设置】"));
    Screenshot(start, "virtual_desktop_start");
    Child<QAbstractButton>(start, "buttonStartShare ZuzBigButton").click();
    test_support::ProcessEvents();
  }

  // The room's encoding thread: screen frames of one grey level until the next call.
  void SendFrames(uint8_t luma) {
    // Ends an earlier sender first, because assigning to a std::thread that is still running
    // terminates the process.
    StopFrames();
    sending_ = true;
    sender_ = std::thread([this, luma] {
      std::vector<uint8_t> frame(kFrameBytes);
      while (sending_) {
        // The buffer is refilled each round, since the draw call may have overwritten it with the
        // kept picture. Chroma 128 is neutral, which leaves plain grey.
        std::fill(frame.begin(), frame.begin() + kFrameWidth * kFrameHeight, luma);
        std::fill(frame.begin() + kFrameWidth * kFrameHeight, frame.end(), 128);
        controller->GetVideoLayerNN()->DrawVideoLayeredView(frame.data(), kFrameWidth, kFrameHeight, 2, 1);
        // Read after the call, so this is the level that leaves the layer, not the one that went
        // in.
        last_luma_ = frame[0];
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    });
  }
  void StopFrames() {
    sending_ = false;
    if (sender_.joinable()) sender_.join();
  }
  // Accepts the modal box with that text once it shows, from within its own event loop.
  void AcceptBoxWhenShown(const QString& text) {
    // The timer has to be armed before the action that opens the box: the box blocks its caller,
    // but its event loop still fires timers. It polls every 50 ms until a box matches, and as a
    // child of the page it goes with the page if none does.
    auto* timer = new QTimer(this->page);
    QObject::connect(timer, &QTimer::timeout, [timer, text] {
      for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<CZuzMsgBoxWidget*>(window);
        if (!box || !box->isVisible()) continue;
        for (const QLabel* label : box->findChildren<QLabel*>()) {
          if (!label->text().contains(text)) continue;
          box->close();
          timer->deleteLater();
          return;
        }
      }
    });
    timer->start(50);
  }

  std::thread sender_;
  // Atomic because the test's thread and the sender thread both touch them.
  std::atomic<bool> sending_ = false;
  std::atomic<int> last_luma_ = -1;
};

// Finds a window by its exact title. An id of 0 in the result means that none is listed, which is
// what callers wait on.
platform::desktop::WindowInfo Program(const std::string& title) {
  for (const auto& window : platform::desktop::ListWindows())
    if (window.title == title) return window;
  return {};
}

QRect Bounds(const platform::desktop::WindowInfo& window) {
  return QRect(window.bounds.x, window.bounds.y, window.bounds.width, window.bounds.height);
}

TEST_F(VirtualDesktopTest, TheStartWindowStartsTheDesktopWhichFitsAnotherProgramsWindowAndFreezesWhenMinimised) {
  test_support::ChildProcess notes(
      test_support::Command{"xmessage", "-title", "lesson notes", "-geometry", "420x330+0+0", "notes"});
  // The other program is a separate process, so its window appears some time after the launch.
  ASSERT_TRUE(WaitFor([] { return Program("lesson notes").id != 0; }));
  EXPECT_TRUE(Child<QWidget>(*page, "VirtualDesktopParent").isVisibleTo(page)) << "offered on type 1";

  // A failed ASSERT in a helper only leaves the helper; this wrapper ends the test as well.
  ASSERT_NO_FATAL_FAILURE(StartFromTheWindow());
  ASSERT_TRUE(desktop().IsStartedState());
  EXPECT_EQ(Child<QStackedWidget>(*page, "stackedWidgetVirtualDesktopArea").currentWidget()->objectName(),
            "pageVirtualDesktopArea");
  auto* window = classroom->FindController<IUIClassRoomWindowController>();
  EXPECT_TRUE(window->IsVirtualScreenMode());
  QLabel* background = Background();
  ASSERT_NE(background, nullptr);
  EXPECT_TRUE(background->isVisible());
  // The area's corner is mapped to global coordinates because the picture window is top level and
  // its geometry is in screen coordinates.
  ASSERT_TRUE(WaitFor([&] { return background->geometry() == QRect(Area().mapToGlobal(QPoint()), Area().size()); }));
  Report(WM_ON_SCREEN_SHARE_SEND_OPERATION, 0, 1);
  EXPECT_TRUE(WaitFor([&] { return Called("StartScreen") && Captured() == background->geometry(); }))
      << "the area share captures the picture window";
  EXPECT_TRUE(desktop().StartShare()) << "a second start only answers";

  // The room reports the share; the area is cut out of the classroom window.
  Report(WM_ON_SCREEN_SHARE_SEND_OPERATION, 0, 1);
  OwnVideo(Zuz::EVENT_ID_HAS_SCREEN_VIDEO);

  SendFrames(200);
  const platform::desktop::WindowInfo program = Program("lesson notes");
  EXPECT_TRUE(WaitFor([&] {
    // Both rectangles come from the window system, so they share one coordinate space. Either
    // lookup can come back empty, and the wait then simply tries again.
    const auto area =
        platform::desktop::WindowBounds(static_cast<platform::desktop::WindowId>(background->windowHandle()->winId()));
    const auto now = platform::desktop::DescribeWindow(program.id);
    return area && now && QRect(area->x, area->y, area->width, area->height).contains(Bounds(*now));
  })) << "the other program's window is fitted into the area";
  EXPECT_EQ(Bounds(*platform::desktop::DescribeWindow(program.id)).size(), QSize(420, 330)) << "and keeps its size";

  // Minimised, the students keep the last kept picture, and the teacher is told once.
  AcceptBoxWhenShown("虚拟桌面画面将暂停");
  window->GetWindow()->showMinimized();
  // Level 40 differs from the earlier 200, so a live frame can be told from the kept one.
  SendFrames(40);
  EXPECT_TRUE(WaitFor([&] { return !background->isVisible(); })) << "the picture window hides";
  EXPECT_TRUE(WaitFor([&] { return last_luma_ == 200; })) << "the frame is the kept one";
  StopFrames();

  window->GetWindow()->showMaximized();
  EXPECT_TRUE(toolbar->Exit(IUIClassRoomTabControllerForTeacher::TabScreenShare));
  EXPECT_FALSE(desktop().IsStartedState());
  EXPECT_FALSE(window->IsVirtualScreenMode());
  EXPECT_FALSE(background->isVisible());
  EXPECT_EQ(Child<QStackedWidget>(*page, "stackedWidgetVirtualDesktopArea").currentWidget()->objectName(),
            "pageScreenShareTypeSelect");
}

TEST_F(VirtualDesktopTest, AMissingPictureFallsBackToTheDefaultWithATipAndAStopKeepsARestartedHook) {
  BaseLib::Base::SetStringConfig("VirturalDsktopShareBKImage", "/nowhere/desk.png", true);
  ASSERT_TRUE(desktop().StartShare());
  EXPECT_TRUE(AwaitTrace("[Toast]虚拟桌面背景文件不存在，使用默认背景"));
  ASSERT_NE(Background(), nullptr);
  EXPECT_FALSE(Background()->pixmap(Qt::ReturnByValue).isNull());

  // Stopped and started again before the removal runs, the hook stays: a minimised window still freezes frames.
  desktop().StopShare();
  // No events are processed between the stop and this start, so a removal the stop has queued runs
  // only in the ProcessEvents call below, when the desktop is already on again.
  ASSERT_TRUE(desktop().StartShare());
  test_support::ProcessEvents();
  std::vector<uint8_t> frame(kFrameBytes, 90);
  AcceptBoxWhenShown("虚拟桌面画面将暂停");
  classroom->FindController<IUIClassRoomWindowController>()->GetWindow()->showMinimized();
  ASSERT_TRUE(WaitFor([&] {
    // Draws from a thread of its own, as the room does, and joins it before the bytes are read.
    std::thread([&] {
      controller->GetVideoLayerNN()->DrawVideoLayeredView(frame.data(), kFrameWidth, kFrameHeight, 2, 1);
    }).join();
    // Luma 0 with chroma 128 is black; index 230400 is the first chroma byte.
    return frame[0] == 0 && frame[kFrameWidth * kFrameHeight] == 128;
  })) << "black with nothing kept yet";
  std::vector<uint8_t> camera(kFrameBytes, 90);
  // The fourth argument is 1 here and 2 for the screen frames; the buffer must come back with its
  // 90 untouched although the window is still minimised.
  controller->GetVideoLayerNN()->DrawVideoLayeredView(camera.data(), kFrameWidth, kFrameHeight, 1, 1);
  EXPECT_EQ(camera[0], 90) << "other streams pass unchanged";
  desktop().StopShare();
}

TEST_F(VirtualDesktopTest, AStartWithoutARoomIsUndone) {
  // With the room's controller gone the start has to fail, and the state, the window mode and the
  // picture window must all be back as before. The picture window still exists afterwards, only
  // hidden.
  Retire<IVideoRoomCoreController>();
  EXPECT_FALSE(desktop().StartShare());
  EXPECT_FALSE(desktop().IsStartedState());
  EXPECT_FALSE(classroom->FindController<IUIClassRoomWindowController>()->IsVirtualScreenMode());
  ASSERT_NE(Background(), nullptr);
  EXPECT_FALSE(Background()->isVisible());
}

}  // namespace
