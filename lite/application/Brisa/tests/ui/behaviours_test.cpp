/*
 * Shows small windows, moves the pointer over them and checks where widgets end up and which of
 * them gets the click. Pointer positions are screen coordinates while a child's geometry is
 * relative to its parent, so the expected numbers often include the window's origin. Effects that
 * arrive only later are awaited with WaitFor. Child widgets on the stack are declared after their
 * parents, so they are destroyed first and no parent deletes them.
 */
#include <QPushButton>
#include <QScreen>

#include "lite/application/Brisa/ZuzWidgets/fixed_aspect_ratio.h"
#include "lite/application/Brisa/tests/window_fixture/window_test.h"
#include "lite/application/Brisa/util/ui/behaviours/drag_move_size_helper.h"
#include "lite/application/Brisa/util/ui/behaviours/stacked_pass_through.h"
#include "lite/application/Brisa/util/ui/ui_util.h"

namespace {

using namespace Zuz::UIUtil;
using test_support::WaitFor;
using Behaviours = WindowTest;

struct Frameless : QWidget {
  explicit Frameless(QRect place) : QWidget(nullptr, Qt::FramelessWindowHint) { setGeometry(place); }
};

struct CountingButton : QPushButton {
  CountingButton(QWidget* parent, QRect place) : QPushButton(parent) {
    setGeometry(place);
    connect(this, &QPushButton::clicked, [this] { ++clicks; });
  }
  int clicks = 0;
};

struct DragCase {
  QPoint grasp;
  QRect result;
};

TEST_F(Behaviours, EachEdgeAndCornerOfAFramelessWindowFollowsThePointer) {
  const QRect start(400, 300, 200, 100);
  Frameless window(start);
  CZuzWidgetSupportMouseDragMoveSizeHelper helper;
  helper.InitFeture(&window, 5, 7, false);
  ASSERT_TRUE(ShowAndWait(window));
  // Each drag goes 20 right and 10 down. The left and top edges shift by that distance, so a grasp
  // at x 2 takes the left from 400 to 420. The right and bottom edges go to the pointer instead:
  // 198 + 20 gives a width of 218, and the top right corner counts the pointer's own pixel too,
  // hence 219. At y 3 the whole window moves; in the middle nothing does.
  for (const auto& [grasp, result] : std::initializer_list<DragCase>{{{100, 3}, {420, 310, 200, 100}},
                                                                     {{2, 9}, {420, 310, 180, 90}},
                                                                     {{100, 9}, {400, 310, 200, 90}},
                                                                     {{198, 9}, {400, 310, 219, 90}},
                                                                     {{198, 50}, {400, 300, 218, 100}},
                                                                     {{198, 98}, {400, 300, 218, 108}},
                                                                     {{100, 98}, {400, 300, 200, 108}},
                                                                     {{2, 98}, {420, 300, 180, 109}},
                                                                     {{2, 50}, {420, 300, 180, 100}},
                                                                     {{100, 50}, start}}) {
    // The window must really be back before the drag, or the pointer would grasp it where the
    // previous case left it.
    window.setGeometry(start);
    ASSERT_TRUE(IsAt(window, start));
    Drag(start.topLeft() + grasp, start.topLeft() + grasp + QPoint(20, 10));
    ASSERT_TRUE(IsAt(window, result)) << grasp.x() << ',' << grasp.y();
  }
}

TEST_F(Behaviours, ADelegatesRectangleIsDraggedInPlaceOfTheHost) {
  // The helper asks this object for the rectangle and reports new corners to it, so a drag changes
  // area and not the window.
  struct Selection : ZuzMouseDragMoveWidgetInterface {
    QRect GetCurDragMoveArea() override { return area; }
    void SetEndPoint(int x, int y) override { area.setBottomRight({x, y}); }
    void SetStartPoint(int x, int y) override { area.setTopLeft({x, y}); }
    void SetRect(QPoint topLeft, QPoint bottomRight) override { area = {topLeft, bottomRight}; }
    bool InDragMoveArea(QPoint position) override { return position == QPoint(200, 150); }
    QRect area;
  } selection;
  Frameless window({50, 50, 500, 400});
  CZuzWidgetSupportMouseDragMoveSizeHelper helper;
  helper.InitFeture(&window, 10, 0, false);
  helper.m_hostDelegate = &selection;
  ASSERT_TRUE(ShowAndWait(window));
  // QRect counts its last pixel, so 201 wide from x 100 ends at 300. A grasp at x 96, four pixels
  // outside, takes the left edge to 120 and leaves 300 - 120 + 1 = 181. At x 95 the pointer is too
  // far out and nothing changes.
  for (const auto& [grasp, result] : std::initializer_list<DragCase>{{{96, 150}, {120, 100, 181, 101}},
                                                                     {{95, 150}, {100, 100, 201, 101}},
                                                                     {{300, 100}, {100, 110, 221, 91}},
                                                                     {{300, 200}, {100, 100, 221, 111}},
                                                                     {{200, 150}, {120, 110, 202, 102}}}) {
    selection.area = {100, 100, 201, 101};
    Drag(grasp, grasp + QPoint(20, 10));
    EXPECT_EQ(selection.area, result);
  }
}

TEST_F(Behaviours, AChildIsDraggedWithinItsParentAndKeepsItsRatio) {
  Frameless window({100, 100, 600, 400});
  CountingButton child(&window, {100, 100, 160, 90});
  Drag::EnableDragMove(&child, {5, 5, 5, 5});
  Drag::EnableDragSizing(&child, {5, 5, 5, 5}, {16, 9});
  ASSERT_TRUE(ShowAndWait(window));
  // The child starts at (200, 200) on the screen. A move by (-170, 20) would put its left at -70
  // within the parent, so it stops at 0, while y goes from 100 to 120.
  Drag({280, 250}, {110, 270});
  EXPECT_EQ(child.geometry(), QRect(0, 120, 160, 90));
  // The grasp is one pixel inside the bottom right corner of the child as moved above. The width
  // follows the pointer, 419 - 100 + 1 = 320, and the height follows the ratio, 320 * 9 / 16 =
  // 180.
  Drag({258, 308}, {419, 480});
  EXPECT_EQ(child.geometry(), QRect(0, 120, 320, 180));
}

TEST_F(Behaviours, DockedWidgetsFollowTheirTarget) {
  using namespace Layout;
  for (const auto& [flag, place] :
       std::initializer_list<std::pair<DockFlag, QRect>>{{DockFixWidth, {0, 0, 360, 50}},
                                                         {DockFixHeight, {0, 0, 101, 220}},
                                                         {DockCenter, {160, 145, 101, 50}},
                                                         {DockFill, {10, 20, 380, 260}},
                                                         {DockRight, {289, 0, 101, 50}},
                                                         {DockBottomFill, {10, 230, 380, 50}},
                                                         {DockBottomCenter, {160, 230, 101, 50}},
                                                         {DockBottomLeft, {10, 230, 101, 50}}}) {
    QWidget window;
    QWidget target(&window);
    CountingButton source(&target, {0, 0, 101, 50});
    window.show();
    SetDockToTarget(&source, &target, flag, {1, 1, 1, 1});
    // Docking again replaces the first margins: DockRight gives x = 400 - 101 - 10 = 289, where
    // the margin of 1 would give 298.
    SetDockToTarget(&source, &target, flag, {10, 20, 10, 20});
    test_support::ProcessEvents();
    target.resize(400, 300);
    EXPECT_EQ(source.geometry(), place) << flag;
    // Once the docking is cancelled, the resize to 500 by 500 must leave the source where it was.
    CancelDockToTarget(&source, &target, flag);
    test_support::ProcessEvents();
    target.resize(500, 500);
    EXPECT_EQ(source.geometry(), place) << flag;
  }
}

TEST_F(Behaviours, ABubbleFollowsItsTargetAndAvoidsTheDesktopsEdge) {
  Frameless window({400, 300, 300, 200});
  CountingButton target(&window, {100, 100, 100, 30});
  ASSERT_TRUE(ShowAndWait(window));
  const QPointer above = ShowBubbleTips(&target, "点击这里举手发言", 0, CShowBubbleTips::kAbove, true);
  const QPointer beside =
      ShowBubbleTips(&target, "有学生举手", QColor(255, 208, 51), 0, CShowBubbleTips::kRight, false, false);
  // The target's top left is at (500, 400) on the screen and its right side at 600. Both bubbles
  // keep two pixels away from it, hence the - 2 here and the 602 below.
  EXPECT_TRUE(IsAt(*above, {{525, 400 - 56 - 2}, above->size()}));
  EXPECT_TRUE(IsAt(*beside, {{602, 387}, beside->size()}));
  // This display has no compositing manager, so the margins are cut away.
  EXPECT_TRUE(WaitFor(
      [&] { return beside->mask().contains(beside->rect().center()) && !beside->mask().contains(QPoint(1, 1)); }));
  Screenshot("bubbles", window.geometry().adjusted(0, 0, 60, 0));

  const int right = window.screen()->size().width();
  // The target now begins at right - 150 and ends 50 pixels before the screen's edge. The bubble
  // changes to the other side, where its far end lies at right - 152, again two pixels from the
  // target.
  window.move(right - 250, 300);
  EXPECT_TRUE(IsAt(*beside, {{right - 152 - beside->width(), 387}, beside->size()}));
  // Hiding the target only hides the bubble. Its own button is what destroys it, which the
  // QPointer shows by turning null.
  target.hide();
  EXPECT_TRUE(WaitFor([&] { return above->isHidden(); }));
  above->findChild<QPushButton*>()->click();
  EXPECT_TRUE(WaitFor([&] { return !above; }));
}

TEST_F(Behaviours, AClickThroughAHoleReachesTheWindowBehind) {
  Frameless behind({100, 100, 400, 300});
  CountingButton button(&behind, {10, 20, 100, 50});
  ASSERT_TRUE(ShowAndWait(behind));
  Frameless front({100, 100, 400, 300});
  CountingButton hole(&front, {10, 20, 100, 50});
  HollowOutByWidget(&hole);
  ASSERT_TRUE(ShowAndWait(front));
  // A window takes no clicks outside its mask. The front window covers the other one exactly, so a
  // click made before the mask is set would stop at the front.
  ASSERT_TRUE(WaitFor([&] { return front.mask() == QRegion(front.rect()) - hole.geometry(); }));
  Click(hole);
  EXPECT_TRUE(WaitFor([&] { return button.clicks == 1; }));

  hole.hide();
  // Qt returns an empty region when a widget has no mask, so this means that the hole is closed
  // and the window is whole again.
  EXPECT_TRUE(front.mask().isEmpty());
  hole.show();
  EXPECT_TRUE(WaitFor([&] { return !front.mask().isEmpty(); }));
  RecoverHollowOut(&hole);
  EXPECT_TRUE(front.mask().isEmpty());
}

TEST_F(Behaviours, AClickPassesTheEmptyPartOfAStackedPage) {
  Frameless window({100, 100, 400, 300});
  QStackedWidget stack(&window);
  stack.resize(window.size());
  for (int page = 0; page < 2; ++page) stack.addWidget(new QWidget);
  // The two buttons lie on different pages at places that do not overlap, so each click lands
  // where the other page is empty.
  CountingButton upper(stack.widget(0), {0, 0, 50, 50});
  CountingButton lower(stack.widget(1), {100, 100, 50, 50});
  ZuzStackedWidgetHalvex passThrough(&stack, nullptr);
  ASSERT_TRUE(ShowAndWait(window));
  for (const CountingButton* button : {&lower, &upper}) {
    Click(*button);
    EXPECT_TRUE(WaitFor([&] { return button->clicks == 1; }));
  }
}

TEST_F(Behaviours, PopUpsFollowHoverAndCheckState) {
  Frameless window({100, 100, 400, 300});
  CountingButton first(&window, {0, 0, 50, 50});
  CountingButton second(&window, {100, 0, 50, 50});
  CountingButton firstPopUp(&window, {0, 100, 50, 50});
  CountingButton secondPopUp(&window, {100, 100, 50, 50});
  AutoShow::ShowWhen(&first, &firstPopUp, AutoShow::ShowOnEnter);
  AutoShow::ShowWhen(&second, &secondPopUp, AutoShow::ShowOnHover);
  ASSERT_TRUE(ShowAndWait(window));
  // On the screen the second button covers 200 to 250 across and 100 to 150 down, so this point
  // enters it and not the first.
  display_.MovePointer(220, 120);
  EXPECT_TRUE(WaitFor([&] { return firstPopUp.isHidden() && secondPopUp.isVisible(); }));
  display_.MovePointer(400, 300);
  EXPECT_TRUE(WaitFor([&] { return secondPopUp.isHidden(); }));

  int changes = 0;
  first.setCheckable(true);
  // The link works both ways without an echo: checking the button shows the pop-up, hiding the
  // pop-up unchecks the button, and that makes two changes in all.
  AutoSync::SyncWith(&first, &firstPopUp, AutoSync::SyncBoth, {&window, [&](auto...) { ++changes; }});
  first.setChecked(true);
  EXPECT_TRUE(firstPopUp.isVisible());
  firstPopUp.hide();
  EXPECT_FALSE(first.isChecked());
  EXPECT_EQ(changes, 2);
}

TEST_F(Behaviours, AWidgetKeepsItsAspectRatio) {
  Frameless window({0, 0, 1000, 500});
  auto* target = new QWidget;
  (new QHBoxLayout(&window))->addWidget(target);
  window.layout()->setContentsMargins({});
  Zuz::AspectRatioHelper::FixWidgetAspectRatio(target, 16.0 / 9, &window);
  window.show();
  // 500 * 16 / 9 gives 888 whole pixels, and the 112 left over are split into 56 on each side. In
  // the window 451 high, the single spare pixel goes above.
  EXPECT_TRUE(WaitFor([&] { return target->geometry() == QRect(56, 0, 888, 500); }));
  window.resize(800, 451);
  EXPECT_TRUE(WaitFor([&] { return target->geometry() == QRect(0, 1, 800, 450); }));
}

TEST_F(Behaviours, ASlideEndsInPlaceOrSixteenPixelsAway) {
  QWidget window;
  CountingButton frame(&window, {0, 100, 50, 50});
  for (const bool slideIn : {true, false}) {
    std::optional<int> end;
    // The position is read when the animation reports its end. Sliding out starts where the slide
    // in has left the frame, and ends at 100 - 16 = 84.
    AnimateSlidShowFrame(&frame, true, slideIn, true, {&window, [&] { end = frame.y(); }});
    ASSERT_TRUE(WaitFor([&] { return end.has_value(); }));
    EXPECT_EQ(end, slideIn ? 100 : 84);
  }
}

}  // namespace
