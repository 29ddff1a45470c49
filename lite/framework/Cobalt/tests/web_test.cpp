/*
 * Sets up what the web tests share: one engine, one local service and a client that turns
 * callbacks into lines of text. The first WebTest starts the service, passes its settings to the
 * engine and initialises it; later ones return at once. A test then serves a page, loads it
 * through a Host and waits for the lines it expects. Engine and service stay up until the global
 * teardown.
 */
#include "lite/framework/Cobalt/tests/web_test.h"

#include "lite/framework/edubase/edudebug/format.h"

using test_support::WaitFor;

namespace {

// One static object serves all tests, since the engine is given its address only once. The log
// keeps growing from test to test, so a test that counts lines may have to clear it first.
struct AppClient final : IZuzCefWebAppClient {
  void OnWebAppInitDone() override {}
  void OnPrintLog(int, const std::string& text) override { log << QString::fromStdString(text); }
  void OnWebCookieManagerInitComplete() override { ready = true; }

  QStringList log;
  bool ready = false;
} app_client;

// Also marks that the engine has been started: the constructor and the teardown both go by it.
std::optional<service::LocalService> local_service;

class Teardown : public testing::Environment {
  void TearDown() override {
    // The engine ends first, while the service its pages load from is still there.
    if (local_service) CreateZuzWebApp()->UnInit();
    local_service.reset();
  }
};

const char* FrameName(bool main) { return main ? "main" : "child"; }

}  // namespace

// Registered before main runs, as googletest needs it before the tests start. It also takes
// ownership of the object.
[[maybe_unused]] static const auto* const teardown = testing::AddGlobalTestEnvironment(new Teardown);

WebTest::WebTest() {
  if (local_service) return;
  test_support::StartQtOnDisplay();
  local_service.emplace(test_support::ProgramHome() / "service");
  // No page loads unless both settings reach the engine.
  local_service->SetSetting("proxy", "proxy.test:" + std::to_string(Http().port()));
  Json::Value hosts;
  hosts["proxy.test"] = "127.0.0.1";
  local_service->SetSetting("hosts", hosts);
  setenv("CLASSROOM_SETTINGS", local_service->settings_file().c_str(), 1);

  const QString own_cache = QString::fromStdString(test_support::ProgramHome() / "web cache");
  // Before Init there must be no view to get, and right after it cookies must still be refused,
  // because the store is not ready until the wait below ends.
  EXPECT_EQ(App().CreateWebView(), nullptr);
  App().Init({.strCachePath = qEnvironmentVariable("WEB_TEST_CACHE", own_cache),
              .strUserAgent = "TestAgent/1.0",
              .setLoginStateCookiedToBeDelete = {"login"},
              .pClient = &app_client,
              .bExternalMessagePump = true});
  EXPECT_FALSE(App().SetCookies("https://a.test/", {}));
  EXPECT_TRUE(WaitFor([] { return app_client.ready; }));
}

service::HttpServer& WebTest::Http() { return local_service->http(); }
QStringList& WebTest::Log() { return app_client.log; }

QString WebTest::Serve(const std::string& host, const std::string& path, const std::string& html) {
  Http().Route(host, path, [html](const service::Request&) { return service::Response::Html(html); });
  return QString::fromStdString("https://" + host + path);
}

void WebTest::Open(Host& host, const std::string& html, const std::string& path) {
  const QString url = Serve("pages.test", path, html);
  host.view->LoadUrl(url);
  EXPECT_TRUE(host.Hears("end main 200 " + url));
}

std::map<std::string, std::string> WebTest::Cookies(const QString& url) {
  struct Reader final : IZuzWebApp::IZuzCefWebAppGetCookieCallback {
    void OnGetCookieCompliete(const IZuzWebApp::ZuzCefCookieItem* items, int count) override {
      // Set even for an empty list, or a page without cookies would never end the wait.
      cookies.emplace();
      for (const auto& item : std::span(items, count)) cookies->emplace(item.name, item.value);
    }
    std::optional<std::map<std::string, std::string>> cookies;
  } reader;
  App().GetCookiesAsync(url, &reader);
  EXPECT_TRUE(WaitFor([&] { return reader.cookies.has_value(); }));
  return reader.cookies.value();
}

Host::Host(unsigned background) : view(CreateZuzWebApp()->CreateWebView()) {
  const IZuzCefWebView::InitParam param{.pClient = this, .bOsr = true, .bgColor = background};
  view->Init(&param);
}

Host::~Host() {
  // The view goes first, while the events and the frame that its callbacks write to still exist.
  // Left to the compiler, it would be destroyed after them, as it is declared before them. The
  // events that are left are then processed before the next test.
  view.reset();
  test_support::ProcessEvents();
}

testing::AssertionResult Host::Hears(const QString& event) {
  const auto find = [&] {
    return std::ranges::find_if(events, [&](const QString& one) { return one.startsWith(event); });
  };
  if (!WaitFor([&] { return find() != events.end(); })) {
    return testing::AssertionFailure() << "heard only:\n" << events.join('\n').toStdString();
  }
  // Searched again, because the wait does not hand out its iterator. Removing the line means that
  // the same event must happen once more to be heard again.
  events.erase(find());
  return testing::AssertionSuccess();
}

// The old value is cleared first, so that it cannot pass for the new one. A script that throws
// yields its error message, and the block keeps v out of the page's globals. The answer comes back
// through OnJavaScriptCallNative under the name "value".
QString Host::Evaluate(const QString& expression) {
  value_.reset();
  view->CallJavaScript("{ let v; try { v = " + expression +
                       "; } catch (e) { v = e.message; } external.nativeCall('value', [String(v)]); }");
  EXPECT_TRUE(WaitFor([this] { return value_.has_value(); }));
  return value_.value_or("");
}

void Host::OnLoadStart(bool main, std::string url) { events << zuzSprintfSafeFmt("start {} {}", FrameName(main), url); }

void Host::OnLoadComplete(bool main, int status, QString url) {
  events << zuzSprintfSafeFmt("end {} {} {}", FrameName(main), status, url);
}

void Host::OnLoadError(bool main, int code, QString text, QString url) {
  events << zuzSprintfSafeFmt("error {} {} {} [{}]", FrameName(main), code, text, url);
}

void Host::OnJavaScriptCallNative(std::string name, std::string params, Reply reply) {
  // Answers to Evaluate stay out of the events. Any other call is noted and answered: "input" with
  // "a" gives the line "call input a" and the reply "input:a".
  if (name == "value") {
    value_ = QString::fromStdString(params);
    return;
  }
  events << zuzSprintfSafeFmt("call {} {}", name, params);
  reply(name + ":" + params);
}

void Host::OnJavaScriptRegisterFuncLetNativeCall(int context, std::string name) {
  events << zuzSprintfSafeFmt("register {} {}", context, name);
}

void Host::OnJavaScriptRecivedCsPush(std::string json) { events << zuzSprintfSafeFmt("push {}", json); }
void Host::OnTinyImportantEvent(int event, std::string text) {
  events << zuzSprintfSafeFmt("event {} [{}]", event, text);
}

void Host::OnTinySendCsRequestRsp(int seq, std::string request, std::string response) {
  events << zuzSprintfSafeFmt("response {} {} {}", seq, request, response);
}

void Host::OnOsrWinPaint(std::vector<ZuzCefRect>&, const void* pixels, int width, int height) {
  // The QImage only wraps the caller's pixels, which are gone after the call, so copy() makes the
  // frame own its data.
  frame = QImage(static_cast<const uchar*>(pixels), width, height, QImage::Format_ARGB32).copy();
}

bool Host::OnPageRequestNewWindowLoadPage(QString url) {
  events << "window " + url;
  return true;
}

void WebTest::Screenshot(const QString& name, const QImage& frame) {
  const QString folder = qEnvironmentVariable("SCREENSHOTS");
  if (!folder.isEmpty()) frame.save(folder + "/" + name + ".png");
}
