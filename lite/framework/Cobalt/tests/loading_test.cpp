/*
 * Takes views through loads, failures, closes and downloads. The pages come from local servers,
 * and each result is checked from outside: in the events that the host hears, the requests that
 * the server received, the log, or the saved file. Several tests wait for a condition, since loads
 * and closes finish some time after the call that starts them.
 */
#include <QFileDialog>
#include <QTcpServer>
#include <csignal>

#include "lite/framework/Cobalt/container/zuz_web_view.h"
#include "lite/framework/Cobalt/tests/web_test.h"
#include "platform/system/folders.h"

namespace {

using service::Response;
using test_support::WaitFor;
using Loading = WebTest;

TEST_F(Loading, PostsExactlyTheBodyHeadersAndCookiesEveryTime) {
  const QString url = Serve("post.test", "/form", "<p>");
  Host host;
  // The second round changes the body and the cookie, so anything reused from the first would
  // show.
  for (const std::string round : {"1", "2"}) {
    const std::string body = "名=值&n=" + round;
    // Set right before the load, which therefore has to wait until the cookie is written.
    App().SetCookies(url, {{"skey", "secret" + round, "post.test", "/"}});
    host.view->LoadUrlWithPostData(url, body.c_str(), {{"Content-Type", "text/plain"}, {"X-Time", "12:30"}});
    ASSERT_TRUE(host.Hears("end main 200"));

    const service::Request request = Http().Requests("post.test", "/form").back();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.body, body);
    EXPECT_EQ(request.Header("content-type"), "text/plain");
    EXPECT_EQ(request.Header("x-time"), "12:30");
    EXPECT_EQ(request.Header("user-agent"), "TestAgent/1.0");
    EXPECT_EQ(request.Cookie("skey"), "secret" + round);
  }
  host.view->LoadUrl(url + "?a2_ticket=secret3&skey=secret4");
  // Neither the cookies nor the keys in the address may appear in the log.
  EXPECT_EQ(Log().filter("secret"), QStringList());
}

TEST_F(Loading, ReportsFailures) {
  Http().Route("bad.test", "/empty", [](auto&) { return Response::Status(404); });
  Http().Route("bad.test", "/told", [](auto&) { return Response::Status(500, "<p>sorry"); });
  // Listening and closing again yields a port where nobody answers, so the connection is refused.
  QTcpServer unused;
  unused.listen(QHostAddress::LocalHost);
  const QString dead = QString("http://127.0.0.1:%1/").arg(unused.serverPort());
  unused.close();

  Host host;
  host.view->LoadUrl("https://bad.test/empty");
  EXPECT_TRUE(host.Hears("end main 404 https://bad.test/empty"));
  host.view->LoadUrl("https://bad.test/told");
  // A 500 that brings its own page is told as 400, while the empty 404 keeps its number.
  EXPECT_TRUE(host.Hears("end main 400 https://bad.test/told"));
  host.view->LoadUrl(dead);
  EXPECT_TRUE(host.Hears("error main -102 ERR_CONNECTION_REFUSED [" + dead + "]"));
  // The error is followed by an end with code 0.
  EXPECT_TRUE(host.Hears("end main 0"));
}

TEST_F(Loading, RefusesACertificateThatTheDeploymentDoesNotName) {
  // Has a folder of its own and so a different certificate from the one the views accept.
  service::LocalService stranger(test_support::Home() / "stranger");
  Host host;
  host.view->LoadUrl(QString("https://127.0.0.1:%1/").arg(stranger.http().port()));
  EXPECT_TRUE(host.Hears("error main -202"));
  // The connection ends at the certificate, before a request is sent.
  EXPECT_TRUE(stranger.http().Requests().empty());
}

TEST_F(Loading, SurvivesAKilledRenderer) {
  Host host;
  Open(host, "<p>");
  const qint64 renderer = static_cast<ZuzWebView&>(*host.view).RendererProcessId();
  // Must stop the test here, because kill with 0 would signal the whole process group.
  ASSERT_GT(renderer, 0);
  kill(renderer, SIGKILL);
  EXPECT_TRUE(host.Hears("error main 1 OnRenderProcessTerminated []"));
  // The same view must recover with a new renderer.
  host.view->ReLoad(true);
  ASSERT_TRUE(host.Hears("end main 200"));
  EXPECT_EQ(host.Evaluate("1 + 1"), "2");
}

TEST_F(Loading, TheLastLoadWinsAndPopupsGoToTheHost) {
  Host host;
  host.view->LoadUrl(Serve("pages.test", "/first.html", "<p>"));
  // Replaces the first load without waiting for it; both share one page, so created is heard once.
  Open(host, "<p>", "/second.html");
  EXPECT_EQ(host.events.count("created"), 1);
  host.Evaluate("open('https://pages.test/popup?a=1')");
  EXPECT_TRUE(host.Hears("window https://pages.test/popup?a=1"));
  // The address is handed to the host and not fetched by the view.
  EXPECT_TRUE(Http().Requests("*", "/popup").empty());
}

TEST_F(Loading, TellsOnlyOfClosesThatTheHostDidNotAskFor) {
  Host asking, early, other;
  Open(asking, "<script>onunload = () => navigator.sendBeacon('/unloaded')</script>");
  asking.view->CloseWebView();
  early.view->LoadUrl("https://pages.test/page.html");
  // Ends the view while its page may still be loading; the host must hear nothing at all.
  early.view->UnInit();
  EXPECT_TRUE(
      WaitFor([&] { return !asking.view->GetRawPtr_CefBrowserHost() && !early.view->GetRawPtr_CefBrowserHost(); }));
  // The page's unload handler still runs when the host closes the view.
  EXPECT_TRUE(WaitFor([] { return !Http().Requests("*", "/unloaded").empty(); }));
  EXPECT_EQ(early.events, QStringList());

  Open(other, "<p>");
  // This close comes from outside the host, so the host is told.
  App().CloseAllWebView();
  EXPECT_TRUE(other.Hears("closed"));
  EXPECT_FALSE(asking.events.contains("closed"));
}

TEST_F(Loading, SavesADownloadWhereTheUserConfirms) {
  // The length is given because the bytes contain a zero, where a plain C string would end.
  const std::string bytes("%PDF\0\xff\x01 end", 11);
  Http().Route("pages.test", "/file", [bytes](auto&) {
    Response response = Response::Content("application/octet-stream", bytes);
    response.headers.emplace_back("Content-Disposition", "attachment; filename=a.pdf");
    return response;
  });
  // The file dialog blocks in an event loop of its own, so a timer has to play the user and accept
  // it.
  QTimer user;
  QObject::connect(&user, &QTimer::timeout, [] {
    if (QDialog* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) dialog->accept();
  });
  user.start(20);

  Host host;
  Open(host, "<a href=/file>file</a>");
  host.events.clear();
  host.Evaluate("document.links[0].click()");
  const auto file = platform::system::DownloadsFolder() / "a.pdf";
  // The content is compared too, since the file may exist before it is complete.
  EXPECT_TRUE(WaitFor([&] { return exists(file) && test_support::ReadFile(file) == bytes; }));
  EXPECT_EQ(host.events.filter("main"), QStringList()) << "a download is no load";
}

}  // namespace
