#include <QScreen>
#include <QToolButton>
#include <atomic>

#include "lite/application/Brisa/ZuzWidgets/toast_widget.h"
#include "lite/application/Brisa/interfaces/web_window.h"
#include "lite/application/Brisa/tests/pages/web_client_test.h"
#include "lite/application/Brisa/util/misc/web_pages.h"

namespace {

using test_support::WaitFor;

class PageWindow : public WebClientTest {
 protected:
  static constexpr char kQuery[] = "?window";

  void SetUp() override {
    StartLogin();
    ASSERT_TRUE(LogsIn());
    OpenPage();
  }

  IUIWebWndController* Open(const QVariantMap& properties = {}) {
    IUIWebWndController* opened =
        Zuz::Misc::ShowWebPageInClient(page_, Url(), "窗口", 300, 200, false, false, true, false, true, properties);
    EXPECT_EQ(Heard("loaded"), QStringList({kQuery}));
    root_ = dynamic_cast<CUIZuzWebKitControllerBase&>(*opened).GetZuzRootWindow();
    return opened;
  }

  // The window's size for a page of that size.
  QSize Framed(QSize page) const { return page.grownBy(root_->GetRootWinContentMargin()); }

  static QString Url() { return QString(kProbePage) + kQuery; }
  static std::vector<service::Request> Loads() { return Service().http().Requests("*", "/pages/probe.html"); }

  QPointer<CZuzRootWindowWidget> root_;
};

TEST_F(PageWindow, IsSizedPlacedAndReloadedAsTheCallsSay) {
  IUIWebWndController* window = Open();
  const auto show = [&](QVariantMap properties) {
    properties.insert({{"url", Url()}, {"width", 400}, {"height", 250}});
    window->ShowWebPage(properties);
  };
  show({});
  EXPECT_TRUE(WaitFor([&] { return root_->size() == Framed({400, 250}); }));
  const QRect screen = root_->screen()->availableGeometry();
  EXPECT_LE((root_->geometry().center() - screen.center()).manhattanLength(), 2) << "neither left nor top: centred";
  show({{"left", 120}});
  EXPECT_TRUE(WaitFor([&] { return root_->pos() == QPoint(120, 0); }));

  // The same address again is not loaded again; a body is posted every time.
  const size_t loads = Loads().size();
  show({});
  show({{"postData", "a=1"}, {"header", "X-Page: window"}});
  EXPECT_EQ(Heard("loaded"), QStringList({kQuery}));
  ASSERT_EQ(Loads().size(), loads + 1);
  EXPECT_EQ(Loads().back().body, "a=1");
  EXPECT_EQ(Loads().back().Header("x-page"), "window");

  show({{"sizeChangeable", false}});
  EXPECT_EQ(root_->minimumSize(), Framed({400, 250}));
  EXPECT_EQ(root_->maximumSize(), Framed({400, 250}));
  show({{"sizeChangeable", true}, {"maximize", true}});
  EXPECT_TRUE(WaitFor([&] { return root_->isMaximized(); }));
  show({});
  EXPECT_TRUE(WaitFor([&] { return root_->isMaximized(); })) << "a flag stays as it was given";
  EXPECT_FALSE(root_->maxButton()->isVisible()) << "no maximise button unless asked";
  EXPECT_TRUE(root_->minButton()->isVisible());
  EXPECT_FALSE(HasHeard("loaded"));
}

TEST_F(PageWindow, ItsTitleBarReloadsThePagePastTheCache) {
  Open();
  auto* reload = root_->findChild<QToolButton*>("VYKZuz_Sys_WinReloadBtn ZuzRefreshToolBtn");
  ASSERT_TRUE(reload);
  EXPECT_TRUE(reload->isVisible());
  reload->click();
  EXPECT_EQ(Heard("loaded"), QStringList({kQuery}));
  EXPECT_EQ(Loads().back().Header("cache-control"), "no-cache");
}

TEST_F(PageWindow, AHiddenWindowLoadsItsPage) {
  Open({{"hidden", true}});
  EXPECT_FALSE(root_->isVisible());
}

TEST_F(PageWindow, AFailedLoadIsTriedAgainUntilItSucceeds) {
  auto served = std::make_shared<std::atomic<int>>(0);
  Service().http().Route("course.quillon.test", "/pages/late.html", [served](const service::Request&) {
    return ++*served == 1 ? service::Response::Status(503) : service::Response::Html("<p>");
  });
  page_->PutUrl("https://course.quillon.test/pages/late.html", false, false, /*bNoAutoRefreshOnTimeout=*/false);
  ASSERT_TRUE(WaitFor([&] { return *served == 1; }));
  EXPECT_TRUE(WaitFor([&] { return *served == 2; })) << "after twenty seconds";
  EXPECT_TRUE(Shown<CShowToast>());
  EXPECT_EQ(Traced("内嵌浏览器超时，自动刷新"), 1);
}

}  // namespace
