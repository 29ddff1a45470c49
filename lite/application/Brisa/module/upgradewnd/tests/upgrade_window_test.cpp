/*
 * Opens the upgrade window with a made-up offer and goes through its pages, checking that no text
 * is cut off and taking a screenshot of each. The offer only fills the window; no download is
 * started.
 */
#include <gmock/gmock.h>

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

#include "lite/application/Brisa/interfaces/upgrade_window.h"
#include "lite/application/Brisa/tests/window_fixture/window_test.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"

namespace {

using test_support::WaitFor;
using UpgradeWindow = WindowTest;

TEST_F(UpgradeWindow, EveryPageShowsItsTextsWhole) {
  ASSERT_TRUE(Zuz::Core::CreateGFObjectInContext(CZuzContext::kGlobalID, IUIUpgradeWndController::xtml));
  auto* controller = Zuz::Core::FindGlobalController<IUIUpgradeWndController>();
  ASSERT_TRUE(controller);
  // The notes contain a backslash and an n, not a line break; the controller turns them into one
  // before showing them.
  controller->ShowUpgradeMessage(nullptr, false, false, "https://download.test/installers/never.deb", {}, "4.0.4.1",
                                 "修复了一些问题\\n提升了课堂的稳定性", "00", 50300, false);
  QWidget* window = AwaitWindow(CZuzRootWindowWidget::staticMetaObject);
  ASSERT_TRUE(window);
  ASSERT_EQ(window->objectName(), "CT_IUIUpgradeWndController");
  auto* pages = window->findChild<QStackedWidget*>("Zuz_Upgrade_Main_StackedWidget");
  ASSERT_TRUE(pages);
  EXPECT_EQ(pages->currentWidget()->objectName(), "Zuz_Upgrade_Info_Widget");
  // Pages are switched directly on the stack, so those for downloading, failure and completion
  // appear without a real download.
  for (int page = 0; page < pages->count(); ++page) {
    pages->setCurrentIndex(page);
    ASSERT_TRUE(WaitFor([&] { return pages->currentWidget()->isVisible(); }));
    EXPECT_THAT(ClippedTexts(*window), testing::IsEmpty()) << pages->currentWidget()->objectName().toStdString();
    Screenshot("upgrade-" + pages->currentWidget()->objectName(), window->frameGeometry());
  }
}

}  // namespace
