#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QStackedWidget>
#include <QTimer>

#include "lite/application/Brisa/ZuzWidgets/web/cef_widget.h"
#include "lite/application/Brisa/ZuzWidgets/web/cef_widget_app.h"
#include "lite/application/Brisa/interfaces/course_list_window.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/fixture/kestrel_test.h"
#include "tests/service/site/course_site.h"
#include "tests/support/home.h"
#include "tests/support/qt/application.h"

namespace {

using test_support::WaitFor;
constexpr auto kPageLimit = std::chrono::seconds(60);

// The browser needs a display, which the host's own start would not give.
struct OnDisplay {
  OnDisplay() { test_support::StartQtOnDisplay(); }
};

// The first page window's pages in the real browser engine, loaded from the local service.
class PageReload : private OnDisplay, public KestrelTest {
 protected:
  PageReload() {
    service_.Use<service::CourseSite>();
    const QString cache = QString::fromStdString((test_support::Home() / "web").string() + "/");
    CZuzCefWidgetApp::InitCefModuleAndRunCefMsgLoop(false, cache, "TestClient", false, 0, nullptr);
  }

  size_t Loads(const std::string& path) { return service_.http().Requests("*", path).size(); }

  // Waits until the page in the stack has loaded as often as the service says it was asked for.
  void AwaitLoaded(const QString& stack, const std::string& path, size_t times) {
    ASSERT_TRUE(WaitFor([&] { return Loads(path) >= times; }, kPageLimit)) << path << " asked " << Loads(path);
    auto& view = *Child(*window_, stack).findChild<CZuzCefWidget*>();
    ASSERT_TRUE(WaitFor([&] { return !view.IsLoading(); }, kPageLimit)) << path;
    EXPECT_EQ(Loads(path), times) << path;
  }

  // Chooses "刷新所有页面" in the window's context menu.
  void ReloadAllPages() {
    bool chosen = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      QAction* item = menu ? menu->findChild<QAction*>("restartWebProgress") : nullptr;
      if (!item) return;
      watch.stop();
      EXPECT_EQ(item->text(), "刷新所有页面");
      item->trigger();
      menu->close();
      chosen = true;
    });
    watch.start(10);
    Global<IUIFirstPageWndController>().ShowContextMenuToCursorPos();
    ASSERT_TRUE(WaitFor([&] { return chosen; }));
  }

  QWidget* window_ = nullptr;
};

// The command reloads the page that the window shows, the home page or the course plan, and only that one.
TEST_F(PageReload, TheCommandReloadsThePageThatShows) {
  window_ = &Load(IUIFirstPageWndController::xtml);
  window_->show();
  AwaitLoaded("firstPageStack", "/k/client", 1);

  ReloadAllPages();
  AwaitLoaded("firstPageStack", "/k/client", 2);

  Child<QAbstractButton>(*window_, "classListBtn_firstPage").click();
  ASSERT_EQ(Child<QStackedWidget>(*window_, "webPageContinerStackWgt").currentWidget()->objectName(),
            "classListPageStack");
  AwaitLoaded("classListPageStack", "/teacher-client/plan.html", 1);

  ReloadAllPages();
  AwaitLoaded("classListPageStack", "/teacher-client/plan.html", 2);
  EXPECT_EQ(Loads("/k/client"), 2u) << "the hidden home page stays as it was";
}

}  // namespace
