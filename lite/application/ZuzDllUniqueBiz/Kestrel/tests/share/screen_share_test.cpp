/*
 * Drives screen sharing as a teacher would, through the cards of the tab page, the area chooser,
 * the frame around the shared area and the toolbar, while the test supplies the room's answers. A
 * share starts when StartScreen shows up among the room's calls; ScreenStarted() then plays the
 * room's result, after which the frame and the captured area can be checked. Shared areas are
 * given in global screen coordinates. The settings keep the last area under a key made from the
 * desktop's size, so storing and reading must use the same size.
 */
#include <QApplication>
#include <QDesktopWidget>
#include <QFileDialog>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/interfaces/classroom_window.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/screen_share.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/share/share_fixture.h"
#include "lite/framework/edubase/settings/settings.h"

namespace {

using test_support::WaitFor;
using Room = IVideoRoomCoreController;
using Frame = IUIScreenShareingRectController;
using Chooser = IUIScreenShareChooseWndController;

constexpr auto kScreenTab = IUIClassRoomTabControllerForTeacher::TabScreenShare;
constexpr auto kCameraTab = IUIClassRoomTabControllerForTeacher::TabCameraShare;

// The last area as the settings keep it: position and size, each two 16-bit halves with the second one high.
QString LastRectKey(QSize desktop) {
  return QString("ShareScreenLastRect%1%2").arg(desktop.width()).arg(desktop.height());
}
void StoreLastRect(QSize desktop, const QRect& area) {
  // The mask keeps a negative left out of the upper half. For left -300 and top 40 the low half is
  // 65236 and the sum 40 * 65536 + 65236 = 2686676; adding -300 unmasked would give 2621140, whose
  // upper half reads 39.
  BaseLib::Base::SetIntConfig(LastRectKey(desktop), area.top() * 65536 + (area.left() & 0xFFFF), true);
  BaseLib::Base::SetIntConfig(LastRectKey(desktop) + "_size", area.height() * 65536 + area.width(), true);
}
QRect StoredLastRect(QSize desktop) {
  const int position = BaseLib::Base::IntConfigOr(LastRectKey(desktop), 0, true);
  const int size = BaseLib::Base::IntConfigOr(LastRectKey(desktop) + "_size", 0, true);
  // The cast restores the sign of the left edge, so 65236 reads as -300 again, and the right shift
  // keeps the sign of the top. With nothing stored both numbers are 0 and the result is an empty
  // rectangle.
  return QRect(static_cast<int16_t>(position & 0xFFFF), position >> 16, size & 0xFFFF, size >> 16);
}

// Delivers a mouse event at a global position, as the window system would.
void Mouse(QWidget& target, QEvent::Type type, QPoint global, Qt::MouseButton button = Qt::LeftButton) {
  // Qt's convention for mouse events: a release no longer counts its button among the held ones,
  // and a move names no causing button but still lists the held one, which is how a widget
  // recognises a drag.
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  QMouseEvent event(type, QPointF(target.mapFromGlobal(global)), QPointF(global),
                    type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
  QApplication::sendEvent(&target, &event);
}

class ScreenShareTest : public ShareTest {
 protected:
  ScreenShareTest() : ShareTest(":/ForZuz/LiveClassRoom/Teacher/ClassRoomTeacherTabsForScreen.ui") {
    tabs->Switch(kScreenTab);
    test_support::ProcessEvents();
  }

  QAbstractButton& Card(const char* suffix) {
    return Child<QAbstractButton>(*page, QString("CT_IUIClassShareBigBtnControllerForTeacher_") + suffix);
  }
  // Drags out an area in the chooser and confirms it.
  void ChooseArea(const QRect& area) {
    // The ASSERT macros below leave only this helper, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    Card("PartialScreenShareButton").click();
    QWidget& chooser = Find<QWidget>("CT_IUIScreenShareChooseWndController");
    ASSERT_TRUE(chooser.isVisible());
    EXPECT_EQ(chooser.geometry(), QApplication::desktop()->geometry());
    Mouse(chooser, QEvent::MouseButtonPress, area.topLeft());
    Mouse(chooser, QEvent::MouseMove, area.center());
    // QRect's bottom right is the last pixel inside, so a drag from (100, 120) to (699, 519) must
    // give 600 by 400.
    Mouse(chooser, QEvent::MouseMove, area.bottomRight());
    Mouse(chooser, QEvent::MouseButtonRelease, area.bottomRight());
    auto& ok = Child<QPushButton>(chooser, "ChoseOKBtn");
    ASSERT_TRUE(ok.isVisible());
    EXPECT_EQ(Child<QWidget>(chooser, "OperatorFrame").geometry(),
              QRect(chooser.mapFromGlobal(area.topLeft()), area.size()))
        << "the buttons lie in the middle of the area";
    Screenshot(chooser, "area_chooser");
    ok.click();
    test_support::ProcessEvents();
  }
  // The room's result of the start, which brings the frame.
  void ScreenStarted() {
    Report(WM_ON_SCREEN_SHARE_SEND_OPERATION, 0, 1);
    test_support::ProcessEvents();
  }
  QRect Captured() {
    QRect rect;
    op().GetCurrentScreenOrWndShareingRect(&rect, nullptr);
    return rect;
  }
  Frame& frame() { return *classroom->FindController<Frame>(); }
  QWidget& FrameWindow() {
    QWidget* window = nullptr;
    frame().GetShareingRectWin(&window, true);
    return *window;
  }
  QSize Desktop() { return QApplication::desktop()->geometry().size(); }
  // An available area of 1920 by 1040 at the origin becomes 1916 by 1038 at (2, 2): the bottom
  // edge is not moved in.
  QRect FullScreen() { return QGuiApplication::primaryScreen()->availableGeometry() - QMargins(2, 2, 2, 0); }
};

TEST_F(ScreenShareTest, ADraggedAreaIsSharedFramedAndKeptAsTheLastArea) {
  Screenshot(*page, "screen_tab");
  ASSERT_NO_FATAL_FAILURE(BeginClass());
  const QRect area(QPoint(100, 120), QPoint(699, 519));
  ASSERT_NO_FATAL_FAILURE(ChooseArea(area));
  EXPECT_EQ(Count("StartScreen"), 1);
  EXPECT_TRUE(classroom->FindController<IUIClassRoomWindowController>()->IsMiniWnd());
  ScreenStarted();
  QWidget& window = FrameWindow();
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.geometry(), area + g_shareingAreaToWinMargin);
  EXPECT_EQ(Captured(), area) << "the frame's window less its border";
  EXPECT_EQ(StoredLastRect(Desktop()), area);
  EXPECT_TRUE(Child<QWidget>(*page, "LastRectOperationParent").isVisibleTo(page));
  Screenshot(window, "shared_area_frame");

  std::vector<QRect> told;
  classroom->Listen<Frame::Evt_OnScreenShareRectChange>(
      [&](const Frame::Evt_OnScreenShareRectChange& event) { told.push_back(event.rcShareRect); });
  // The window manager moves the frame, as it does with one that lies off the screen: the area stays.
  window.move(window.pos() + QPoint(-20, -30));
  // Expecting false makes this wait the full 600 ms, so a delayed report would be caught too.
  EXPECT_FALSE(WaitFor([&] { return !told.empty(); }, std::chrono::milliseconds(600)));
  EXPECT_EQ(Captured(), area);
  EXPECT_EQ(StoredLastRect(Desktop()), area);
  // Undoes the move, so that the drag below starts from the chosen area.
  window.move(window.pos() + QPoint(20, 30));
  test_support::ProcessEvents();

  // The teacher moves the frame by its top strip; the capture follows once it rests.
  const QPoint strip(window.width() / 2, 5);
  // The press goes to the QWindow and so takes Qt's normal route from window to widget. It must
  // come before the moves, which otherwise look like those of the window manager above.
  QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, strip);
  window.move(window.pos() + QPoint(40, 0));
  window.move(window.pos() + QPoint(10, 0));
  QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, strip);
  ASSERT_TRUE(WaitFor([&] { return !told.empty(); }));
  test_support::ProcessEvents();
  // Comparing the whole list checks the count as well: moves of 40 and 10 pixels give one report
  // at 50, not one at 40 and another at 50.
  EXPECT_EQ(told, std::vector{area.translated(50, 0)}) << "one report for the burst";
  EXPECT_EQ(Captured(), area.translated(50, 0));
  EXPECT_EQ(StoredLastRect(Desktop()), area.translated(50, 0));
}

TEST_F(ScreenShareTest, LeavingTheTabPausesTheShareAndComingBackResumesIt) {
  ASSERT_NO_FATAL_FAILURE(BeginClass());
  const QRect area(QPoint(200, 100), QPoint(700, 500));
  ASSERT_NO_FATAL_FAILURE(ChooseArea(area));
  ScreenStarted();
  tabs->Switch(kCameraTab);
  EXPECT_EQ(Count("StopScreen"), 1);
  EXPECT_FALSE(FrameWindow().isVisible());
  EXPECT_FALSE(classroom->FindController<IUIClassRoomWindowController>()->IsMiniWnd());
  Report(WM_ON_SCREEN_SHARE_SEND_OPERATION, 0, 0);
  tabs->justSwitched = true;
  EXPECT_TRUE(controller->GetAllShareType() & Room::ST_SCREEN) << "a pause keeps the share listed";

  tabs->Switch(kScreenTab);
  // The first start came from ChooseArea(); the second must come without a new choice of area.
  ASSERT_TRUE(WaitFor([&] { return Count("StartScreen") == 2; }));
  ScreenStarted();
  EXPECT_TRUE(FrameWindow().isVisible());
  EXPECT_EQ(Captured(), area);

  // The exit button of the toolbar ends it, and the next tab switch does not bring it back.
  EXPECT_TRUE(toolbar->Exit(kScreenTab));
  EXPECT_EQ(Count("StopScreen"), 2);
  Report(WM_ON_SCREEN_SHARE_SEND_OPERATION, 0, 0);
  tabs->Switch(kCameraTab);
  tabs->Switch(kScreenTab);
  test_support::ProcessEvents();
  // Two starts are the ones already made; a third within 300 ms would mean that the ended share
  // came back.
  EXPECT_FALSE(WaitFor([&] { return Count("StartScreen") > 2; }, std::chrono::milliseconds(300)));
}

TEST_F(ScreenShareTest, TheLastAreaAndTheFullScreenAreSharedAndOnlyAnAreaIsKept) {
  const QRect last(QPoint(-300, 40), QPoint(499, 639));
  // This must precede Load(). The area is 800 by 600, since 499 + 300 + 1 = 800 and 639 - 40 + 1 =
  // 600, and the tooltip has to show that size.
  StoreLastRect(Desktop(), last);
  // The page reads the area when it is built; build another.
  QWidget& fresh = Load(":/ForZuz/LiveClassRoom/Teacher/ClassRoomTeacherTabsForScreen.ui", service::Directory::kTermId);
  fresh.show();
  test_support::ProcessEvents();
  auto& useLast = Child<QAbstractButton>(fresh, "ShareScreenUseLastRect ZuzTextOnlyButton");
  EXPECT_EQ(useLast.toolTip(), "上次选择的区域 (位置-300,40 大小:800,600)");
  useLast.click();
  EXPECT_FALSE(useLast.isEnabled()) << "locked against a second click";
  ScreenStarted();
  EXPECT_EQ(Captured(), last);

  Report(WM_ON_SCREEN_SHARE_SEND_OPERATION, 0, 0);
  // Drops the StartScreen of the last area, so the count below sees the full-screen start alone.
  room.calls.clear();
  Child<QAbstractButton>(fresh, "CT_IUIClassShareBigBtnControllerForTeacher_FullScreenShareButton").click();
  ASSERT_TRUE(WaitFor([&] { return Count("StartScreen") >= 1; }));
  ScreenStarted();
  EXPECT_EQ(Captured(), FullScreen());
  EXPECT_TRUE(FrameWindow().isVisible()) << "a full-screen share shows its frame at once";
  EXPECT_EQ(StoredLastRect(Desktop()), last) << "the full screen is not kept";
}

TEST_F(ScreenShareTest, AnAreaChosenBeforeTheClassIsNotSharedAndTheChooserCancelsOnARightClick) {
  const QRect area(QPoint(100, 100), QPoint(600, 500));
  ASSERT_NO_FATAL_FAILURE(ChooseArea(area));
  EXPECT_EQ(Count("StartScreen"), 0);
  EXPECT_EQ(Traced("不是上课时间，屏幕分享不应该打开"), 1);
  EXPECT_FALSE(classroom->FindController<IUIClassRoomWindowController>()->IsMiniWnd());

  // Listening starts only now, so the confirmation in ChooseArea() above is not in the list.
  std::vector<bool> results;
  classroom->Listen<Chooser::Evt_OnUserChooseFinished>(
      [&](const Chooser::Evt_OnUserChooseFinished& event) { results.push_back(event.bConfirmed); });
  Card("PartialScreenShareButton").click();
  // A QPointer turns null when its widget is deleted, which makes the deletion checkable without
  // touching freed memory.
  QPointer<QWidget> chooser = &Find<QWidget>("CT_IUIScreenShareChooseWndController");
  Mouse(*chooser, QEvent::MouseButtonPress, {300, 300}, Qt::RightButton);
  Mouse(*chooser, QEvent::MouseButtonRelease, {300, 300}, Qt::RightButton);
  EXPECT_EQ(results, std::vector{false});
  EXPECT_TRUE(WaitFor([&] { return !chooser; })) << "closing deletes it";
}

TEST_F(ScreenShareTest, TheToolbarsStickerPutsAChosenPictureAtTheSharedAreasTopRightCorner) {
  ASSERT_NO_FATAL_FAILURE(BeginClass());
  const QRect area(QPoint(100, 100), QPoint(599, 499));
  ASSERT_NO_FATAL_FAILURE(ChooseArea(area));
  const QString picture = QString::fromStdString(test_support::ProgramHome() / "贴纸.png");
  QPixmap drawn(64, 64);
  drawn.fill(QColor("#FFCC51"));
  ASSERT_TRUE(drawn.save(picture));

  // The teacher picks the picture in the dialog that the click opens.
  QTimer answer;
  // The timer answers the dialog while FireEvent() below is still handling the click; the test's
  // own next line is reached only after that.
  QObject::connect(&answer, &QTimer::timeout, [&] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<QFileDialog*>(window);
      if (!dialog || !dialog->isVisible()) continue;
      EXPECT_EQ(dialog->windowTitle(), "选择图片文件");
      dialog->selectFile(picture);
      // Accepts only once the dialog really lists the picture as selected; otherwise the next tick
      // tries again. accept() is protected in QFileDialog, so it is called by name through the
      // meta-object.
      if (dialog->selectedFiles().value(0) == picture) QMetaObject::invokeMethod(dialog, "accept");
    }
  });
  answer.start(50);
  IUITopTeacherToolbarControlle::TeaToolBarItem item;
  item.strName = "sticker";
  IUITopTeacherToolbarControlle::Evt_ToolBarItemClicked clicked;
  clicked.pItem = &item;
  classroom->FireEvent(clicked);
  answer.stop();
  QWidget& sticker = Find<QWidget>("CT_IUIStickerForTeaController");
  ASSERT_TRUE(WaitFor([&] { return sticker.isVisible(); }));
  // 201 by 201 pixels: its right edge at 599 and its top at 100 are those of the area.
  EXPECT_EQ(sticker.geometry(), QRect(QPoint(399, 100), QPoint(599, 300)));
}

}  // namespace
