/*
 * Drives the root window through its public calls and compares geometry, visibility, signals and
 * traced messages with fixed expectations. The tables hold pixel values that depend on each other
 * and on the window size set in the test, so they change together. Settings held in statics must
 * be put back by the test that changes them.
 */
#include <QScreen>

#include "lite/application/eduwidgets/tests/fixture.h"
#include "lite/framework/edubase/edugrackleadaptor/clock.h"

namespace {

using test_support::WaitFor;
using FrameTest = DesktopTest;

TEST_F(FrameTest, EachStylePlacesTheTitleAreaAndTheContent) {
  // The window is 400 by 300 with a border of 2, so a full title is 396 wide and the content ends
  // at pixel 397, 297. Below a title of 45 the content starts at 47; a title of 100 at the right
  // lies over the content, which then starts at 2.
  const struct {
    int style;
    QRect title;
    int contentTop;
    bool min, max;
  } cases[] = {
      {0, {2, 2, 396, 45}, 47, true, true},      {1, {2, 2, 396, 20}, 22, true, true},
      {2, {2, 2, 396, 30}, 32, true, true},      {3, {298, 2, 100, 30}, 2, true, true},
      {4, {298, 2, 100, 30}, 2, false, false},   {5, {}, 2, false, false},
      {6, {2, 2, 396, 30}, 32 + 62, true, true}, {7, {298, 2, 100, 70}, 2, true, false},
  };
  for (const auto& expected : cases) {
    SCOPED_TRACE(expected.style);
    // The title height of 40 appears in none of the results, because the styles bring their own.
    const auto frame = LoadedFrame({{"titleHeight", 40}, {"windowText", "标题"}});
    frame->resize(400, 300);
    frame->SetRootWinStyle(Frame::ZuzRootWinStyle(expected.style), 62);
    // Repeating the current style must change nothing: style 6 keeps the 62 of the first call.
    frame->SetRootWinStyle(Frame::ZuzRootWinStyle(expected.style), 90);
    auto* content = new QLabel;
    // Lets the label fill the content area, so that its geometry shows where that area is.
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    frame->mainLayout()->addWidget(content);
    frame->show();

    EXPECT_EQ(frame->titleArea()->isVisible() ? frame->titleArea()->geometry() : QRect(), expected.title);
    EXPECT_EQ(content->geometry(), QRect(QPoint(2, expected.contentTop), QPoint(397, 297)));
    EXPECT_EQ(frame->GetRootWinContentMargin().top(), expected.contentTop);
    EXPECT_EQ(frame->minButton()->isVisible(), expected.min);
    EXPECT_EQ(frame->maxButton()->isVisible(), expected.max);
  }
  EXPECT_EQ(Traced("[FAILE]"), 0);
}

TEST_F(FrameTest, AD12FrameStartsWithTheBigTitleAndCanTakeOtherStyles) {
  Frame::SetIsForD12(true);
  const auto frame = LoadedFrame({{"windowText", "标题"}});
  frame->show();
  EXPECT_EQ(frame->titleArea()->height(), 50);
  EXPECT_EQ(frame->closeButton()->size(), QSize(31, 32));

  frame->SetRootWinStyle(Frame::RootWinStyle_SmallTitle);
  // After two changes of style, the sizes of the big title must be gone.
  frame->SetRootWinStyle(Frame::RootWinStyle_NormalTitle);
  // Lays the title out at once; the positions read below would otherwise be out of date.
  frame->titleLayout()->activate();
  EXPECT_EQ(frame->closeButton()->size(), QSize(30, 30));
  EXPECT_TRUE(frame->iconLabel()->isVisible());
  EXPECT_LT(frame->titleLabel()->geometry().right(), frame->minButton()->x());
  // The setting is static and would reach the frames of later tests.
  Frame::SetIsForD12(false);
}

TEST_F(FrameTest, ButtonsFollowThePropertiesTheParentAndTheKindOfWindow) {
  QWidget parent;
  const auto child = LoadedFrame({{"showCloseButton", false}}, &parent);
  // No property asks for this; having a parent is enough to hide the button.
  EXPECT_TRUE(child->minButton()->isHidden());
  EXPECT_FALSE(child->maxButton()->isHidden());
  EXPECT_TRUE(child->closeButton()->isHidden());

  Frame tool;
  tool.setWindowFlags(Qt::Tool);
  tool.setProperty("showFullScreenButton", true);
  tool.onLoaded({});
  EXPECT_TRUE(tool.maxButton()->isHidden());
  // A request for the full-screen button is traced as a failed check.
  EXPECT_EQ(Traced("m_showFullScreenButton == false"), 1);

  // With the button deleted from outside, the call must report the lost pointer and carry on.
  delete tool.minButton();
  tool.HideMinAndMaxButton();
  EXPECT_EQ(Traced("SafePointerCheck [FAILE]: m_minButton"), 1);
}

TEST_F(FrameTest, ShowingADialogLeavesItsParentsChildrenWithoutNativeWindows) {
  QWidget parent;
  const QWidget sibling(&parent);
  ASSERT_TRUE(ShowAndWait(parent));
  const auto dialog = LoadedFrame({}, &parent);
  dialog->adjustSize();
  ASSERT_TRUE(ShowAndWait(*dialog));
  // internalWinId() only looks, whereas winId() would create the native window whose absence is
  // tested.
  EXPECT_EQ(sibling.internalWinId(), 0u);
  EXPECT_EQ(BaseLib::PlatformUtil::GetWindowTextW({dialog->winId()}), "课堂");
}

TEST_F(FrameTest, ALongTitleIsElidedAndKeptInTheToolTip) {
  const auto frame = LoadedFrame();
  const QString title(200, 'x');
  frame->SetRootWinTitleElidedText(title);
  EXPECT_EQ(frame->windowTitle(), title);
  EXPECT_EQ(frame->titleLabel()->toolTip(), title);
  EXPECT_TRUE(frame->titleLabel()->text().endsWith("…"));
  // Leaves room for three buttons of 30 each.
  EXPECT_LE(frame->titleLabel()->sizeHint().width(), frame->width() - 3 * 30);

  frame->setWindowTitle("<b>" + title + "</b>");
  // A title with markup that is set as the window title is shown whole, without an ellipsis.
  EXPECT_EQ(frame->titleLabel()->text(), frame->windowTitle());
}

TEST_F(FrameTest, OwnersCanRefuseAClose) {
  const auto frame = LoadedFrame({{"objectName", "Quiz"}});
  int asked = 0;
  // Cancels only the first time it is asked, so the second close goes through.
  QObject::connect(frame.get(), &Frame::Signal_BeforeWindowClose, [&](bool* cancel) { *cancel = ++asked == 1; });
  frame->show();
  frame->SetRefuseClose(true);
  EXPECT_FALSE(frame->close());
  EXPECT_TRUE(frame->isVisible());
  frame->SetHideOnClose(true);
  // With both settings on, the window is hidden although close() still reports a refusal.
  EXPECT_FALSE(frame->close());
  EXPECT_FALSE(frame->isVisible());
  // A refusal by setting is decided without asking the owners.
  EXPECT_EQ(asked, 0);

  frame->SetHideOnClose(false);
  frame->SetRefuseClose(false);
  frame->show();
  EXPECT_FALSE(frame->close());
  EXPECT_EQ(Traced("RootWindow closed canceled by Signal_BeforeWindowClose:Quiz"), 1);
  EXPECT_TRUE(frame->close());
}

TEST_F(FrameTest, IsFoundWhileItLivesAndThenReportsItsShownTime) {
  using Util::Time::GetTickCount64;
  // Waits by the clock that also gives the bounds below, so both are in the same units.
  const auto pass = [](quint64 milliseconds) {
    const quint64 end = GetTickCount64() + milliseconds;
    ASSERT_TRUE(WaitFor([&] { return GetTickCount64() >= end; }));
  };
  auto frame = LoadedFrame({{"objectName", "Quiz"}, {"windowText", "答题"}});
  EXPECT_EQ(Frame::FindRootWinByObjName("Quiz"), frame.get());
  const quint64 start = GetTickCount64();
  frame->show();
  pass(20);
  frame->hide();
  pass(100);
  frame->show();
  pass(30);
  frame.reset();

  EXPECT_EQ(Frame::FindRootWinByObjName("Quiz"), nullptr);
  ASSERT_EQ(host_.events.size(), 1u);
  EXPECT_EQ(host_.events[0].event, 5);
  EXPECT_EQ(host_.events[0].first.toStringList(), QStringList({"Quiz", "答题"}));
  // The frame was shown for 20 and for 30, so at least 50 are due. The upper bound takes off the
  // 100 during which it was hidden.
  EXPECT_GE(host_.events[0].second.toULongLong(), 50u);
  EXPECT_LE(host_.events[0].second.toULongLong(), GetTickCount64() - start - 100);
}

TEST_F(FrameTest, IsPlacedOnTheScreen) {
  // The positions below hold for this screen size only.
  ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 1600, 1000));
  // The limits count from the last pixel, 1599 and 999: a window 400 wide stops at 1599 - 400 =
  // 1199, and one 2000 wide reaches out to -401 unless it may be made to fit.
  const struct {
    QRect from;
    bool fit;
    QRect to;
  } cases[] = {
      {{-50, -60, 400, 300}, false, {0, 0, 400, 300}},
      {{1500, 900, 400, 300}, false, {1199, 699, 400, 300}},
      {{10, 20, 2000, 300}, false, {-401, 20, 2000, 300}},
      {{0, 20, 2000, 300}, true, {0, 20, 1600, 300}},
  };
  Frame frame;
  for (const auto& [from, fit, to] : cases) {
    frame.setGeometry(from);
    frame.EnsureWinPosInScreenArea(fit);
    EXPECT_EQ(frame.geometry(), to);
  }
  frame.resize(400, 300);
  frame.MoveRootWinToScreenCenter();
  EXPECT_EQ(frame.geometry(), QRect(600, 350, 400, 300));
  // Also counts from the last pixel: (1599 - 400) / 2 gives 599, one less than the call above.
  frame.MoveToScreenPos(Frame::ScreenPos_Center);
  EXPECT_EQ(frame.geometry(), QRect(599, 349, 400, 300));
}

TEST_F(FrameTest, SnapsWithinElevenPixelsOfEachEdge) {
  QWidget other;
  other.setGeometry(500, 400, 300, 200);
  // Each pair holds the farthest drop that still snaps, 11 pixels away, and one at 12 that stays:
  // 286 goes to 297, but 285 is left alone.
  const std::pair<QPoint, QPoint> cases[] = {
      {{550, 286}, {550, 297}}, {{550, 285}, {550, 285}},  // Above.
      {{382, 450}, {393, 450}}, {{381, 450}, {381, 450}},  // Left.
      {{810, 450}, {799, 450}}, {{811, 450}, {811, 450}},  // Right.
      {{550, 614}, {550, 603}}, {{550, 615}, {550, 615}},  // Below.
      {{100, 290}, {100, 290}},                            // In line with the top, but far to the left.
  };
  for (const auto& [dropped, settled] : cases) {
    // A new frame for each case, so that an earlier snap has no influence.
    Frame frame;
    frame.resize(100, 100);
    frame.SetRootWinCanStickToWin(&other, Frame::StickToWin_Snap);
    frame.show();
    frame.move(dropped);
    EXPECT_EQ(frame.geometry(), QRect(settled, QSize(100, 100)));
  }
}

TEST_F(FrameTest, DocksIntoAHostWithoutALayoutUntilTheHostIsGone) {
  auto host = std::make_unique<QWidget>();
  const auto frame = LoadedFrame();
  frame->SetRootWinMaxizeButtonToDockButton(host.get(), true);
  EXPECT_EQ(frame->parentWidget(), host.get());
  // The first click takes the frame out of the host, since it was docked from the start.
  frame->maxButton()->click();
  EXPECT_TRUE(frame->isWindow());
  EXPECT_TRUE(frame->minButton()->isVisible());
  // The frame is a window of its own by now; as a child it would be deleted along with the host.
  host.reset();
  // Without a host the click neither docks nor falls back to maximizing.
  frame->maxButton()->click();
  EXPECT_FALSE(frame->IsDockedToHost());
  EXPECT_FALSE(frame->isMaximized());
}

}  // namespace
