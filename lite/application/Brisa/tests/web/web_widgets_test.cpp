/*
 * Runs the client's web widgets against a local service on a real display. Pages report to the
 * test through the script bridge, and load signals join these reports in one list of strings,
 * events_, from which the tests take what they expect. Pointer and keyboard input goes through the
 * display, and colours are read from its screenshots, so the whole way from input to picture is
 * covered. The engine, the service and the recorder of views are shared by the tests, while the
 * widgets and the event list belong to one test each.
 */
#include <gmock/gmock.h>

#include <QPointer>
#include <csignal>

#include "lite/application/Brisa/ZuzWidgets/web/cef_widget.h"
#include "lite/application/Brisa/ZuzWidgets/web/cef_widget_app.h"
#include "lite/application/Brisa/ZuzWidgets/web/platform_web_widget.h"
#include "lite/framework/Cobalt/container/zuz_web_view.h"
#include "lite/framework/edubase/tests/test_host.h"
#include "tests/service/local_service.h"
#include "tests/support/home.h"
#include "tests/support/qt/application.h"
#include "tests/support/wait.h"

// Stands outside the unnamed namespace because googletest finds it by argument-dependent lookup,
// which searches the namespace of QString.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

using test_support::WaitFor;
using testing::ElementsAre;
using testing::Pair;

// The page reports each step through tell, which passes its value as JSON text. The square in the
// bottom right corner shows on screen whether the page follows the widget's size. The 'refused'
// call passes an array in place of an object, and the bridge is expected to answer it with retcode
// 1.
constexpr char kFormPage[] = R"html(<body bgcolor="#2060c0">
  <input style="position: fixed; left: 0; top: 0; width: 200px; height: 60px"
    onfocus="tell('focus', {})" oninput="tell('typed', {value})">
  <div style="position: fixed; right: 0; bottom: 0; width: 40px; height: 40px; background: #f08010"></div>
  <script>
    const tell = (name, value, then) => external.nativeCall(name, [JSON.stringify(value)], then);
    execGlobalCallback = call => tell('called', call);
    tell('hello', {}, answer => tell('answered', {answer}));
    tell('refused', [], answer => tell('retcode', {is: JSON.parse(answer).retcode}));
  </script>)html";

struct CookieReader final : IZuzWebCookieCallback {
  bool OnGetCookie(std::map<QString, QString> found) override {
    cookies = std::move(found);
    return true;
  }
  // Empty until the callback has run, which tells "no answer yet" from "no cookies found".
  std::optional<std::map<QString, QString>> cookies;
};

// Stands between the widgets and the container's application and keeps the views it hands out, so that a test can
// reach the renderer of its own page. The client's hidden pages get theirs from here too.
class ViewRecorder final : public IZuzWebApp {
 public:
  explicit ViewRecorder(IZuzWebApp& app) : app_(app) {}

  int Init(InitParam&& param) override { return app_.Init(std::move(param)); }
  void CloseAllWebView() override { app_.CloseAllWebView(); }
  void UnInit() override { app_.UnInit(); }
  bool IsReady() override { return app_.IsReady(); }
  IZuzCefWebView* CreateWebView() override {
    IZuzCefWebView* view = app_.CreateWebView();
    // Guarded pointers only watch the views and own none of them. A failed creation is not
    // recorded, so Count rises only for a real view.
    if (view) views_.emplace_back(view);
    return view;
  }
  void DestoryWebPwaPage() override { app_.DestoryWebPwaPage(); }
  bool SetCookies(QString url, std::vector<ZuzCefCookieItem> items) override {
    return app_.SetCookies(std::move(url), std::move(items));
  }
  void DelCoolies(const QString& name) override { app_.DelCoolies(name); }
  void GetCookiesAsync(QString url, IZuzCefWebAppGetCookieCallback* callback) override {
    app_.GetCookiesAsync(std::move(url), callback);
  }
  bool SendHttpRequest(std::string referrer, std::string url, Headers headers, std::string body,
                       HttpCallback callback) override {
    return app_.SendHttpRequest(std::move(referrer), std::move(url), std::move(headers), std::move(body),
                                std::move(callback));
  }

  // Includes views that are gone by now, since entries are not removed.
  size_t Count() const { return views_.size(); }
  // Null when nothing was handed out yet, or the view is gone.
  ZuzWebView* Newest() const { return views_.empty() ? nullptr : static_cast<ZuzWebView*>(views_.back().data()); }
  // Of the views that still live, but `view`.
  std::vector<qint64> OtherRenderers(const ZuzWebView& view) const {
    std::vector<qint64> renderers;
    for (const auto& other : views_) {
      if (other && other != &view) renderers.push_back(static_cast<const ZuzWebView&>(*other).RendererProcessId());
    }
    return renderers;
  }

 private:
  IZuzWebApp& app_;
  std::vector<QPointer<IZuzCefWebView>> views_;
};

// The engine starts once, so all tests share it and one local service.
class WebWidgets : public testing::Test {
 protected:
  // Runs before each test but does its work once, with service_ as the mark. The settings variable
  // has to be set before the engine starts, and the recorder can wrap the container's application
  // only after that start has created it.
  WebWidgets() {
    if (service_) return;
    test_support::StartQtOnDisplay();
    TestHost::Install();
    service_.emplace(test_support::ProgramHome() / "service");
    setenv("CLASSROOM_SETTINGS", service_->settings_file().c_str(), 1);
    const QString cache = QString::fromStdString(test_support::ProgramHome() / "web/");
    CZuzCefWidgetApp::InitCefModuleAndRunCefMsgLoop(false, cache, "TestAgent", false, 0, nullptr);
    // Before any page asks for a view: the client's own hidden pages are made from posted tasks.
    views_.emplace(*CZuzCefWidgetApp::s_pCefWebApp);
    CZuzCefWidgetApp::s_pCefWebApp = &*views_;
  }

  static service::HttpServer& Http() { return service_->http(); }

  static QString Serve(const std::string& path, const std::string& html) {
    // The route holds for any host name, which lets a test load the same path from a foreign site.
    // Serving a path again replaces its earlier response.
    Http().Route("*", path, [html](auto&) { return service::Response::Html(html); });
    return QString::fromStdString("https://pages.test" + path);
  }

  void Show(CZuzWebWidgetBase& widget) {
    using Base = CZuzWebWidgetBase;
    QObject::connect(&widget, &Base::Signal_OnWebJSCall, [this](QString name, QString params, QString& answer) {
      events_ << name + ' ' + params;
      // Quote, backslash and a non-ASCII character would expose an answer that is pasted into
      // script text without escaping.
      answer = "答\"\\";
    });
    QObject::connect(&widget, &Base::Signal_NavigateComplete,
                     [this](bool ok, int code) { events_ << QString("complete %1 %2").arg(ok).arg(code); });
    QObject::connect(&widget, &Base::Signal_LoadError, [this] { events_ << "error"; });
    widget.setGeometry(100, 100, 400, 300);
    widget.show();
  }

  testing::AssertionResult Hears(const QString& event) {
    // A heard event is taken out of the list, so waiting for the same text again needs a new
    // occurrence. The order in which different events came is not checked.
    if (WaitFor([&] { return events_.removeOne(event); })) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "heard only:\n" << events_.join('\n').toStdString();
  }

  static bool ScreenShows(const QWidget& widget, QPoint point, uint32_t colour) {
    return WaitFor([&] {
      // Mapped anew at each try, because the window may still be moving into place.
      const QPoint global = widget.mapToGlobal(point);
      return test_support::Display::Current()->Screenshot().At(global.x(), global.y()) == colour;
    });
  }

  template <class Widget>
  void UseFormPage(Widget& widget) {
    Show(widget);
    widget.put_url(Serve("/form.html", kFormPage));
    ASSERT_TRUE(Hears("complete 1 200"));
    EXPECT_TRUE(Hears(R"(answered {"answer":"答\"\\"})"));
    EXPECT_TRUE(Hears(R"(retcode {"is":1})"));
    EXPECT_EQ(widget.CallJavaScript("f", {"甲"}), 0);
    EXPECT_TRUE(Hears(R"(called {"funcname":"f","params":["甲"]})"));

    // The last pixel of the 400 by 300 widget lies in the orange square. After the resize the
    // square must be in the new corner, and {390, 290}, which it covered before, must show the
    // background.
    ASSERT_TRUE(ScreenShows(widget, {399, 299}, 0xF08010));
    widget.resize(500, 350);
    ASSERT_TRUE(ScreenShows(widget, {499, 349}, 0xF08010));
    EXPECT_TRUE(ScreenShows(widget, {390, 290}, 0x2060C0));

    const QPoint field = widget.mapToGlobal({50, 30});
    const test_support::Display& display = *test_support::Display::Current();
    display.Click(field.x(), field.y());
    // Keys typed before the field has the focus would be lost.
    ASSERT_TRUE(Hears("focus {}"));
    display.Type("aB1");
    EXPECT_TRUE(Hears(R"(typed {"value":"aB1"})"));
    // With all text selected, the next key replaces it: the field reports "z" and not "aB1z".
    display.PressKey("ctrl+a");
    display.Type("z");
    EXPECT_TRUE(Hears(R"(typed {"value":"z"})"));
  }

  static inline std::optional<service::LocalService> service_;
  static inline std::optional<ViewRecorder> views_;
  QStringList events_;
};

// Only the page's own renderer is ended: the recovery runs for one widget of the process at a time, so ending the
// renderer of a hidden page of the client as well could let that page take it.
TEST_F(WebWidgets, AnOffScreenPageWorksAndComesBackAfterItsRendererIsKilled) {
  CZuzCefWidget widget;
  ASSERT_TRUE(WaitFor(CZuzCefWidgetApp::IsWebAppReady));
  // Exactly one more view after InitWebView proves that the newest one belongs to this widget and
  // not to a hidden page.
  const size_t handedOut = views_->Count();
  widget.InitWebView();
  ASSERT_EQ(views_->Count(), handedOut + 1);
  ZuzWebView* view = views_->Newest();

  UseFormPage(widget);
  EXPECT_FALSE(widget.IsLastPaintPixelAllTheSameValue());
  EXPECT_EQ(widget.GetLastPaintResult()->size(), QSize(500, 350));

  const qint64 renderer = view->RendererProcessId();
  // kill with 0 would signal the whole process group of the test, and with -1 nearly every process
  // of the user.
  ASSERT_GT(renderer, 0);
  ASSERT_THAT(views_->OtherRenderers(*view), testing::Not(testing::Contains(renderer)));
  ASSERT_EQ(kill(static_cast<pid_t>(renderer), SIGKILL), 0);
  ASSERT_TRUE(Hears("error"));
  // UseFormPage has used up the first completion, so this one can only come from the page loading
  // again by itself.
  EXPECT_TRUE(Hears("complete 1 200"));
}

TEST_F(WebWidgets, AChildPageWorks) {
  CZuzCefWidget widget;
  widget.SetRUZWindowMode(CZuzCefWidget::WMT_CHILLDMODE, false);
  UseFormPage(widget);
  // Once the child page exists, a change to off-screen mode is refused.
  EXPECT_EQ(widget.SetRUZWindowMode(CZuzCefWidget::WMT_OSRMODE, false), -1);
}

TEST_F(WebWidgets, APlatformPageWorksAndReportsAFailure) {
  CZuzPlatformWebWidget widget;
  UseFormPage(widget);
  widget.put_url("https://pages.test/missing");
  EXPECT_TRUE(Hears("error"));
  // The completion of the form page was taken out before, so any entry left here would come from
  // the failed load.
  EXPECT_EQ(events_.filter("complete"), QStringList());
}

TEST_F(WebWidgets, APlatformChildFrameGetsItsOwnAnswer) {
  // The second call is made only inside the answer to the first. Hearing "child " therefore proves
  // that the answer went to the frame that asked and not to the outer page. The empty parameter
  // leaves the trailing space.
  Serve("/child.html", "<script>external.nativeCall('a', [''], () => external.nativeCall('child', ['']))</script>");
  CZuzPlatformWebWidget widget;
  Show(widget);
  widget.put_url(Serve("/outer.html", "<iframe src=https://other.test/child.html></iframe>"));
  EXPECT_TRUE(Hears("child "));
}

TEST_F(WebWidgets, APlatformViewReadsBackItsOwnCookies) {
  CZuzPlatformWebWidget widget;
  Show(widget);
  const QString url = Serve("/cookies.html", "<p>");
  widget.SetCookie(url, "mine", "1", {}, {});
  widget.SetCookie("https://otherpages.test/", "foreign", "2", {}, {});
  CookieReader reader;
  widget.GetCookie(url, {"mine", "foreign"}, &reader);
  // value() throws if the callback has not run, so the cookies must be there when GetCookie
  // returns.
  EXPECT_THAT(reader.cookies.value(), ElementsAre(Pair("mine", "1")));

  widget.put_url(url);
  ASSERT_TRUE(Hears("complete 1 200"));
  EXPECT_EQ(Http().Requests("*", "/cookies.html").back().Header("cookie"), "mine=1");
  widget.DelCookie(url);
  widget.GetCookie(url, {"mine"}, &reader);
  // If the callback did not run this time, the reader would still hold "mine" and the check would
  // fail.
  EXPECT_TRUE(reader.cookies->empty());
}

TEST_F(WebWidgets, PostsAgainAndLetsTheNewestLoadWin) {
  CZuzCefWidget widget;
  Show(widget);
  const QString url = Serve("/post", "<p>");
  for (int round = 0; round < 2; ++round) {
    widget.LoadWithPostData(url, "a=1", {});
    ASSERT_TRUE(Hears("complete 1 200"));
    EXPECT_EQ(Http().Requests("*", "/post").at(round).body, "a=1");
  }
  widget.StopLoad();
  // Three loads follow each other with no events handled by the test in between. The first may
  // still reach the service, so only the middle one is required to be absent.
  for (const char* path : {"/first", "/overtaken", "/newest"}) widget.put_url(Serve(path, "<p>"));
  EXPECT_TRUE(
      WaitFor([&] { return widget.get_url().endsWith("/newest") && !Http().Requests("*", "/newest").empty(); }));
  EXPECT_TRUE(Http().Requests("*", "/overtaken").empty());
}

TEST_F(WebWidgets, AClickReloadsAFailedPage) {
  CZuzCefWidget widget;
  Show(widget);
  Http().Route("*", "/flaky", [](auto&) { return service::Response::Hangup(); });
  widget.put_url("https://pages.test/flaky");
  ASSERT_TRUE(Hears("error"));
  // The service hung up without a response, so there is no HTTP status to report.
  ASSERT_TRUE(Hears("complete 0 0"));

  Serve("/flaky", "<p>");
  // The click has to wait until the widget's white surface is on screen.
  ASSERT_TRUE(ScreenShows(widget, {5, 5}, 0xFFFFFF));
  const QPoint point = widget.mapToGlobal({50, 30});
  test_support::Display::Current()->Click(point.x(), point.y());
  EXPECT_TRUE(Hears("complete 1 200"));
}

TEST_F(WebWidgets, ClipsDirtyAreasAndTellsOfTheAwaitedSize) {
  CZuzCefWidget widget;
  std::optional<bool> timedOut;
  // The callback gets false when the size arrives in time. The optional stays empty until then,
  // and an empty optional does not equal false.
  ASSERT_TRUE(widget.SetNextLayoutAndDrawFinishCallback({2, 2}, {&widget, [&](bool late) { timedOut = late; }}, 60000));
  std::vector<ZuzCefRect> dirty = {{0, 0, 2, 2}};
  widget.OnOsrWinPaint(dirty, "aaaaaaaaaaaaaaaa", 2, 2);
  EXPECT_TRUE(widget.IsLastPaintPixelAllTheSameValue());
  // The area covers rows -5 to 0 and columns 1 to 900. Clipped to 2 by 2 that leaves the single
  // pixel (1, 0), bytes 4 to 7 of the buffer.
  dirty = {{1, -5, 900, 6}};
  widget.OnOsrWinPaint(dirty, "bbbbbbbbbbbbbbbb", 2, 2);

  std::string bytes;
  QSize size;
  widget.AssignLastPaintResultToBuffer(bytes, size);
  EXPECT_EQ(bytes, "aaaabbbbaaaaaaaa");
  EXPECT_TRUE(WaitFor([&] { return timedOut == false; }));
}

}  // namespace
