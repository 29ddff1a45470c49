// The developer tools' windows on a real display: every text fits.

#include <QPushButton>

#include "lite/application/Brisa/interfaces/developer.h"
#include "lite/application/Brisa/interfaces/remote_log_fetch.h"
#include "lite/application/Brisa/tests/window_fixture/window_test.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"

namespace {

class DeveloperLooks : public WindowTest {};

TEST_F(DeveloperLooks, TheDeveloperAndLogFetchWindowsShowEveryTextWhole) {
  const struct {
    const char* name;
    const char* description;
    std::function<void()> show;
  } windows[] = {
      {"developer-window", IUIDeveloperController::xtml,
       [] { Zuz::Core::FindGlobalController<IUIDeveloperController>()->ShowWin(); }},
      {"remote-log-fetch-window", IUIRemoteLogFetchWndController::xtml,
       [] { Zuz::Core::FindGlobalController<IUIRemoteLogFetchWndController>()->ShowWnd(); }},
  };
  for (const auto& window : windows) {
    SCOPED_TRACE(window.name);
    ASSERT_TRUE(Load(window.description));
    window.show();
    QWidget* shown = AwaitWindow<CZuzRootWindowWidget>();
    ASSERT_TRUE(shown);
    EXPECT_EQ(ClippedTexts(*shown), QStringList());
    // The developer window's buttons are 20 pixels high, whatever the application's style asks of buttons.
    if (window.description == IUIDeveloperController::xtml) {
      const QList<QPushButton*> buttons = shown->findChildren<QPushButton*>();
      EXPECT_EQ(buttons.size(), 30);
      for (const QPushButton* button : buttons) EXPECT_EQ(button->height(), 20) << button->objectName().toStdString();
    }
    Screenshot(window.name, shown->frameGeometry());
    shown->close();
    test_support::ProcessEvents();
  }
}

}  // namespace
