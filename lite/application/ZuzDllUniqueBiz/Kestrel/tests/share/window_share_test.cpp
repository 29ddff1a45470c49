/*
 * Opens twenty small xmessage programs on a display of the test's own and checks the window
 * chooser against them. The fixture waits until the windows are on the display and hands each to
 * the room double as a thumbnail entry. The test then opens the chooser from the share button,
 * picks a cell, starts sharing and follows the picked window id into the share operation.
 */
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QPushButton>

#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/screen_share.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/share/share_fixture.h"
#include "lite/framework/edubase/platform/window_util.h"
#include "tests/support/display.h"

namespace {

using test_support::WaitFor;
using Room = IVideoRoomCoreController;

// A multiple of 4, because the test expects kWindows / 4 rows: 20 windows fill 5 rows of 4 cells.
// With 21 the division would still give 5 while a sixth row is needed.
constexpr int kWindows = 20;

// Other programs' windows on a display of the test's own, which the room offers with thumbnails.
class WindowShareTest : public ShareTest {
 protected:
  WindowShareTest() : ShareTest(":/ForZuz/LiveClassRoom/Teacher/ClassRoomTeacherTabsForScreen.ui") {
    tabs->Switch(IUIClassRoomTabControllerForTeacher::TabScreenShare);
    for (int i = 0; i < kWindows; ++i) {
      programs_.push_back(std::make_unique<test_support::ChildProcess>(
          test_support::Command{"xmessage", "-title", "window " + std::to_string(i), "-geometry", "+40+40", "text"}));
    }
    // The programs open their windows in their own time, so the list is read only when enough are
    // there. A throw reports failure because gtest's fatal assertions cannot be used in a
    // constructor.
    if (!WaitFor([&] { return BaseLib::PlatformUtil::GetAllTopWindows().size() >= kWindows; }))
      throw std::runtime_error("the windows did not come");
    QPixmap thumbnail(130, 108);
    thumbnail.fill(QColor("#3B6EA5"));
    QPixmap icon(30, 30);
    icon.fill(QColor("#FFCC51"));
    for (const auto& [title, id] : BaseLib::PlatformUtil::GetAllTopWindows())
      room.windowThumbs.emplace_back(title, id, thumbnail, icon);
  }

  QWidget& Chooser() { return Find<QWidget>("ChooseWindow"); }
  QPushButton& Cell(int row, int column) {
    return Child<QPushButton>(Chooser(), QString("chooseWinBtn%1-%2").arg(row).arg(column));
  }

  // Declared before programs_, so the display exists before the first program starts and is
  // destroyed only after all of them.
  test_support::Display display_;
  std::vector<std::unique_ptr<test_support::ChildProcess>> programs_;
};

TEST_F(WindowShareTest, TheChooserOffersEveryWindowFourARowAndSharesThePickedOneAlone) {
  QElapsedTimer opening;
  opening.start();
  Child<QAbstractButton>(*page, "CT_IUIClassShareBigBtnControllerForTeacher_WindowShareButton").click();
  test_support::ProcessEvents();
  const qint64 elapsed = opening.elapsed();
  std::printf("window chooser: %d windows shown in %lld ms (target 500 ms)\n", kWindows, elapsed);
  ASSERT_TRUE(Chooser().isVisible());
  auto& grid = Child<QGridLayout>(Chooser(), "ChooseLayout");
  EXPECT_EQ(grid.count(), kWindows);
  EXPECT_EQ(grid.rowCount(), kWindows / 4);
  EXPECT_EQ(grid.columnCount(), 4);
  Screenshot(Chooser(), "window_chooser");

  auto& start = Child<QPushButton>(Chooser(), "startSharingWin");
  EXPECT_FALSE(start.isEnabled()) << "until a window is picked";
  Child<QComboBox>(Chooser(), "ShareModeComboBox").setCurrentIndex(1);
  QPushButton& picked = Cell(1, 2);
  picked.click();
  EXPECT_TRUE(start.isEnabled());
  // The id is kept before the chooser is rebuilt, because picked belongs to the first set of
  // cells; it is compared later with the shared handle.
  const quint64 id = picked.property("winid").toULongLong();
  EXPECT_EQ(start.property("winid").toULongLong(), id);

  // Opening it again builds it anew, with one set of cells.
  Child<QAbstractButton>(*page, "CT_IUIClassShareBigBtnControllerForTeacher_WindowShareButton").click();
  test_support::ProcessEvents();
  EXPECT_EQ(Child<QGridLayout>(Chooser(), "ChooseLayout").count(), kWindows);
  EXPECT_FALSE(Child<QPushButton>(Chooser(), "startSharingWin").isEnabled());
  Cell(1, 2).click();
  Child<QPushButton>(Chooser(), "startSharingWin").click();
  test_support::ProcessEvents();
  EXPECT_EQ(Count("StartScreen"), 1);
  // Starts as true so that the check fails unless the call itself sets it to false.
  bool screen = true;
  EXPECT_EQ(op().GetCurrentShareingHWnd(&screen).handle, id);
  EXPECT_FALSE(screen) << "only the window";
  EXPECT_TRUE(controller->GetAllShareType() & Room::ST_WINDOW);
  EXPECT_TRUE(WaitFor([&] {
    const auto windows = QApplication::topLevelWidgets();
    return std::none_of(windows.begin(), windows.end(),
                        [](QWidget* window) { return window->objectName() == "ChooseWindow" && window->isVisible(); });
  })) << "the chooser closes";
}

}  // namespace
