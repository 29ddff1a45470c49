#include "lite/application/Brisa/ZuzWidgets/web/cef_widget_app.h"
#include "lite/application/Brisa/tests/client/client_test.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/net/browser_request.h"
#include "tests/service/requests/files.h"

namespace {

using namespace Zuz::Net;
using service::Response;
using testing::FieldsAre;
using testing::StartsWith;

class BrowserRequests : public ClientTest {
 protected:
  bool Send(const QString& url) {
    const auto collect = [this](int code, const QString& text) { answers_.push_back({code, text.toStdString()}); };
    return SendHttpRequsetUseCef(Zuz::Core::GetGoloableController(), url, {}, collect, false);
  }

  Answer AskForRedirect(const QString& document) {
    const auto collect = [this](bool found, const QString& url) { answers_.push_back({found, url.toStdString()}); };
    GetRedirectUrl(Zuz::Core::GetGoloableController(), document, {Zuz::Core::GetGoloableController(), collect});
    return NextAnswer();
  }

  service::HttpServer& http_ = service_.http();
};

// One test, because the browser starts once and stays with the first service that it has met.
TEST_F(BrowserRequests, CarryTheLoginToTheServiceAlone) {
  EXPECT_FALSE(Send("https://course.quillon.test/"));
  CZuzCefWidgetApp::InitCefModuleAndRunCefMsgLoop(false, {}, "TestAgent", false, 0, nullptr);
  ASSERT_TRUE(test_support::WaitFor(CZuzCefWidgetApp::IsWebAppReady));

  http_.Script("*", "/away", Response::Redirect("https://foreign.test/gbk"));
  http_.Script("*", "/gbk", Response::Content("text/plain; charset=GBK", "\xc4\xe3\xba\xc3"), 2);
  for (const char* url : {"https://course.quillon.test/away", "https://foreign.test/gbk?course.quillon.test"}) {
    ASSERT_TRUE(Send(url));
    EXPECT_THAT(NextAnswer(), FieldsAre(0, "你好"));
  }
  EXPECT_EQ(http_.Requests("*", "/away").at(0).Cookie("uid_a2"), ticket_);
  for (const auto& request : http_.Requests("foreign.test")) EXPECT_EQ(request.Header("cookie"), "");

  service_.Use<service::Files>();
  EXPECT_THAT(AskForRedirect("{}"), FieldsAre(false, ""));
  const Answer redirect = AskForRedirect(R"({"redirect_uri": "https://page.test/"})");
  EXPECT_THAT(redirect, FieldsAre(true, StartsWith("https://")));
  EXPECT_EQ(Traced(redirect.body.c_str()), 0);
}

}  // namespace
