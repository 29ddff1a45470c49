// The frame under a real window manager, with input that comes through the X server.

#include <QFile>
#include <QWindow>

#include "lite/application/eduwidgets/tests/fixture.h"
#include "tests/support/home.h"

namespace {

using test_support::WaitFor;

constexpr QRect kStart(200, 150, 400, 300);
constexpr QRect kScreen(0, 0, 1600, 1000);

class PointerTest : public DesktopTest {
 protected:
  void SetUp() override {
    frame_->setGeometry(kStart);
    ASSERT_TRUE(ShowAndWait(*frame_));
    ASSERT_TRUE(IsAt(*frame_, kStart));
  }

  void Click(QWidget* widget) {
    ASSERT_TRUE(WaitFor([&] { return widget->isVisible(); }));
    const QPoint centre = widget->mapToGlobal(widget->rect().center());
    display_.Click(centre.x(), centre.y());
  }

  void Press(int x, int y) {
    display_.MovePointer(x, y);
    display_.Press();
    ASSERT_TRUE(WaitFor([] { return QApplication::mouseButtons() == Qt::LeftButton; }));
  }

  void Release() {
    display_.Release();
    ASSERT_TRUE(WaitFor([] { return QApplication::mouseButtons() == Qt::NoButton; }));
  }

  void Drag(QPoint from, QPoint to) {
    Press(from.x(), from.y());
    display_.MovePointer(to.x(), to.y());
    Release();
  }

  const std::unique_ptr<Frame> frame_ = LoadedFrame({{"windowText", "答题卡"}});
};

TEST_F(PointerTest, IsUndecoratedAndDraggedByItsTitleOrItsBody) {
  EXPECT_TRUE(HasProperty(frame_->winId(), "_NET_FRAME_EXTENTS", "0, 0, 0, 0"));
  QRect reported;
  QObject::connect(frame_.get(), &Frame::Signal_OnWindowRectChange, frame_.get(), [&](QRect rect) { reported = rect; });
  Drag({350, 165}, {450, 215});
  ASSERT_TRUE(IsAt(*frame_, kStart.translated(100, 50)));
  Drag({500, 400}, {470, 480});
  ASSERT_TRUE(IsAt(*frame_, kStart.translated(70, 130)));
  EXPECT_EQ(reported, kStart.translated(70, 130));

  frame_->SetDragAnywhere(false);
  Drag({500, 500}, {600, 600});
  EXPECT_TRUE(IsAt(*frame_, kStart.translated(70, 130)));
}

TEST_F(PointerTest, IsResizedByItsEdges) {
  display_.MovePointer(kStart.right(), 300);
  display_.Press();
  // The window manager takes the pointer over a little after the press.
  int x = kStart.right();
  EXPECT_TRUE(WaitFor([&] {
    display_.MovePointer(++x, 300);
    return frame_->width() > kStart.width();
  }));
  display_.Release();
  EXPECT_EQ(frame_->geometry().topLeft(), kStart.topLeft());
}

TEST_F(PointerTest, IsMaximisedByButtonDoubleClickAndEscape) {
  Click(frame_->maxButton());
  ASSERT_TRUE(IsAt(*frame_, kScreen));
  EXPECT_TRUE(frame_->maxButton()->isChecked());
  EXPECT_EQ(frame_->titleArea()->geometry(), QRect(7, 7, 1586, 30));
  EXPECT_EQ(frame_->GetRootWinContentMargin(), QMargins(2, 37, 2, 2));

  display_.PressKey("Escape");
  ASSERT_TRUE(IsAt(*frame_, kStart));
  EXPECT_FALSE(frame_->maxButton()->isChecked());
  EXPECT_EQ(frame_->GetRootWinContentMargin(), QMargins(2, 32, 2, 2));

  // On a busy machine the two clicks may lie far apart.
  const int interval = QApplication::doubleClickInterval();
  QApplication::setDoubleClickInterval(60'000);
  display_.DoubleClick(350, 165);
  EXPECT_TRUE(IsAt(*frame_, kScreen));
  QApplication::setDoubleClickInterval(interval);
}

TEST_F(PointerTest, AMaximisedFrameIsRestoredByDraggingItsTitleOnly) {
  Click(frame_->maxButton());
  ASSERT_TRUE(IsAt(*frame_, kScreen));
  Drag({800, 500}, {900, 600});
  ASSERT_TRUE(frame_->isMaximized());

  Press(900, 20);
  int y = 300;
  EXPECT_TRUE(WaitFor([&] {
    const bool hangs = OnScreen(*frame_) == QRect(700, y - 20, 400, 300);
    if (!hangs) display_.MovePointer(900, y ^= 1);
    test_support::ProcessEvents();
    return hangs || OnScreen(*frame_) == QRect(700, (y ^ 1) - 20, 400, 300);
  }));
  Release();
  EXPECT_TRUE(IsAt(*frame_, {700, y - 20, 400, 300}));
}

TEST_F(PointerTest, IsMinimisedAndClosedByItsButtons) {
  QStringList clicked;
  QObject::connect(frame_.get(), &Frame::Signal_OnWindowSysBtnClicked, [&](QString name) { clicked << name; });
  Click(frame_->minButton());
  ASSERT_TRUE(WaitFor([&] {
    return frame_->isMinimized() && !frame_->windowHandle()->isExposed() &&
           HasProperty(frame_->winId(), "_NET_WM_STATE", "HIDDEN");
  }));
  BaseLib::PlatformUtil::ShowWindow({frame_->winId()}, BaseLib::PlatformUtil::kMinimize);
  ASSERT_TRUE(WaitFor([&] { return !frame_->isMinimized(); }));
  ASSERT_TRUE(IsAt(*frame_, kStart));

  Click(frame_->closeButton());
  EXPECT_TRUE(WaitFor([&] { return !frame_->isVisible() && !display_.FindWindow("答题卡"); }));
  EXPECT_EQ(clicked, QStringList({"VykZuz_WinSysButton_MinBtn", "VykZuz_WinSysButton_CloseBtn"}));
}

TEST_F(PointerTest, DocksAndComesBackWhereItWasAndStillOnTop) {
  Frame host;
  host.setGeometry(800, 100, 500, 400);
  ASSERT_TRUE(ShowAndWait(host));
  BaseLib::PlatformUtil::SetWindowTopmost(frame_.get(), true);
  frame_->SetRootWinMaxizeButtonToDockButton(&host, false);
  bool docked = false;
  QObject::connect(frame_.get(), &Frame::Signal_OnWindowDockStateChange, [&](bool now) { docked = now; });

  for (int round = 0; round < 2; ++round) {
    Click(frame_->maxButton());
    ASSERT_TRUE(WaitFor([&] { return docked && frame_->isVisible() && frame_->width() == 496; }));
    EXPECT_EQ(frame_->window(), &host);
    EXPECT_EQ(frame_->GetRootWinContentMargin(), QMargins(0, 30, 0, 0));
    EXPECT_FALSE(frame_->minButton()->isVisible());

    Click(frame_->maxButton());
    ASSERT_TRUE(WaitFor([&] { return !docked; }));
    ASSERT_TRUE(IsAt(*frame_, kStart));
    EXPECT_TRUE(frame_->minButton()->isVisible());
    EXPECT_TRUE(HasProperty(frame_->winId(), "_NET_FRAME_EXTENTS", "0, 0, 0, 0"));
    EXPECT_TRUE(WaitFor([&] { return IsKeptAbove(*frame_); }));
  }
  frame_->setParent(nullptr);
}

TEST_F(PointerTest, SnapsToAnotherWindowFollowsItAndIsPulledOff) {
  Frame leader;
  leader.setGeometry(800, 200, 400, 300);
  ASSERT_TRUE(ShowAndWait(leader));
  frame_->SetRootWinCanStickToWin(&leader, Frame::StickToWin_Snap);

  Drag({300, 300}, {485, 300});
  ASSERT_TRUE(IsAt(*frame_, {393, 150, 400, 300}));

  // Many steps, which the window manager confirms while later ones are being made.
  Press(1000, 400);
  for (int step = 1; step <= 10; ++step) {
    display_.MovePointer(1000 + 20 * step, 400 + 15 * step);
    test_support::ProcessEvents();
  }
  Release();
  ASSERT_TRUE(IsAt(leader, {1000, 350, 400, 300}));
  ASSERT_TRUE(IsAt(*frame_, {593, 300, 400, 300}));

  Drag({700, 450}, {695, 450});
  ASSERT_TRUE(IsAt(*frame_, {593, 300, 400, 300}));
  Drag({800, 500}, {600, 500});
  ASSERT_TRUE(IsAt(*frame_, {393, 300, 400, 300}));
  Drag({1200, 500}, {1200, 600});
  ASSERT_TRUE(IsAt(leader, {1000, 450, 400, 300}));
  EXPECT_TRUE(IsAt(*frame_, {393, 300, 400, 300}));
}

TEST_F(PointerTest, APopupHidesWhenThePointerLeavesOrNeverComes) {
  display_.MovePointer(400, 300);
  ASSERT_TRUE(WaitFor([&] { return frame_->underMouse(); }));
  frame_->SetAutoHidePopup(true);
  frame_->CheckNeedHideWin();
  ASSERT_TRUE(frame_->isVisible());
  display_.MovePointer(900, 300);
  ASSERT_TRUE(WaitFor([&] { return !frame_->isVisible(); }));

  Frame popup;
  popup.SetAutoHidePopup(true);
  popup.setGeometry(kStart);
  popup.show();
  display_.MovePointer(950, 300);
  EXPECT_TRUE(WaitFor([&] { return !popup.isVisible(); }));
}

TEST_F(PointerTest, PaintsItsBands) {
  QFile skin(":/res/skin/black.qss");
  ASSERT_TRUE(skin.open(QIODevice::ReadOnly));
  // The skin's pictures, on the frame's own colours.
  frame_->setStyleSheet(QString(skin.readAll()).split('\n').filter("Button").join('\n'));
  frame_->SetRootWinExtraTopAreaBackgroundHeight(20);
  frame_->ShowRootWinBottomAreaBackground(40);
  frame_->SetRootWinClientAreaBackgroundColor(Qt::white);
  frame_->SetRootWinNCAreaToClientAreaLineColor(0x2F80ED);
  frame_->update();
  const uint32_t border = frame_->palette().color(QPalette::Shadow).rgb() & 0xFFFFFF;
  test_support::Image screen;
  const auto at = [&](int x, int y) { return screen.At(kStart.x() + x, kStart.y() + y); };
  ASSERT_TRUE(WaitFor([&] {
    screen = display_.Screenshot();
    return at(200, 298) == 0x1A1A1A && at(200, 32) == 0x2F80ED;
  }));
  screen.SavePng(test_support::Home() / "bands.png");

  const std::pair<int, uint32_t> rows[] = {{0, border},     {1, 0xEBEBEB},   {31, 0xEBEBEB},
                                           {32, 0x2F80ED},  {33, 0xFFFFFF},  {259, 0xFFFFFF},
                                           {260, 0x1A1A1A}, {298, 0x1A1A1A}, {299, border}};
  for (const auto& [y, colour] : rows) EXPECT_EQ(at(200, y), colour) << "row " << y;
  EXPECT_EQ(at(0, 150), border);
  EXPECT_EQ(at(399, 150), border);

  // The client area's colour covered the edges of both bands.
  frame_->SetRootWinClientAreaBackgroundColor({});
  frame_->update();
  EXPECT_TRUE(WaitFor([&] {
    screen = display_.Screenshot();
    return at(200, 51) == 0xE0E0E0 && at(200, 259) == 0x2F2F2F;
  }));
}

}  // namespace
