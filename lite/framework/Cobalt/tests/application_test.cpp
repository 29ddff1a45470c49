/*
 * Tests what belongs to the process and not to one view: telling process kinds apart, masking
 * login keys, the cookie store and native HTTP requests. The Container tests call plain functions,
 * while the Application tests work through App(). The Restart test starts this same program again
 * to run one Application test in a fresh process, and reads its printed output.
 */
#include "lite/framework/Cobalt/container/cobalt.h"
#include "lite/framework/Cobalt/tests/web_test.h"
#include "lite/framework/edubase/platform/login_keys.h"
#include "platform/system/folders.h"
#include "tests/support/process.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;
using Application = WebTest;

// The switch must begin the argument and include the equals sign, so x--type= and --types= count
// as the browser. Once it is there, a value other than renderer, even an empty one, gives
// OtherProcess.
TEST(Container, ClassifiesProcesses) {
  const std::pair<std::string, ProcessType> cases[] = {{"--type=renderer", RendererProcess},
                                                       {"--type=gpu-process", OtherProcess},
                                                       {"--type=", OtherProcess},
                                                       {"x--type=renderer", BrowserProcess},
                                                       {"--types=renderer", BrowserProcess}};
  // Taken by value, since argv needs writable characters and the table is const.
  for (auto [argument, kind] : cases) {
    char program[] = "program";
    char* argv[] = {program, argument.data()};
    EXPECT_EQ(Cobalt::GetProcessType({2, argv}), kind) << argument;
  }
}

// Covers an address, a cookie line, JSON, and JSON held as text inside JSON. An escaped quote does
// not end a value, so a\"b is masked whole, and uid stays readable beside uid_a2.
TEST(Container, MasksLoginKeys) {
  const std::pair<QString, QString> cases[] = {
      {"https://a.test/?uin=1&p_skey=abc&x=2", "https://a.test/?uin=1&p_skey=***&x=2"},
      {"uid_a2=abc; uid=7", "uid_a2=***; uid=7"},
      {R"({"token": "a\"b","n":"1"})", R"({"token": "***","n":"1"})"},
      {R"({"result":"{\"A2Key\":\"abc\",\"n\":1}"})", R"({"result":"{\"A2Key\":\"***\",\"n\":1}"})"},
  };
  for (const auto& [text, masked] : cases) EXPECT_EQ(BaseLib::PlatformUtil::MaskLoginKeys(text), masked);
}

TEST_F(Application, DeletesOneCookieNameOnEveryHost) {
  App().SetCookies("https://www.one.test/", {{"a", "1", ".one.test", "/"}, {"b", "", "", "/"}});
  App().SetCookies("https://two.test/deep/", {{"a", "2", "", "/deep"}});
  EXPECT_THAT(Cookies("https://www.one.test/x"), ElementsAre(Pair("a", "1"), Pair("b", "")));
  EXPECT_THAT(Cookies("https://api.one.test/"), ElementsAre(Pair("a", "1")));
  EXPECT_THAT(Cookies("https://two.test/deep/x"), ElementsAre(Pair("a", "2")));
  // The path /deep covers /deep/x but not /deeper.
  EXPECT_THAT(Cookies("https://two.test/deeper"), IsEmpty());
  EXPECT_THAT(Cookies("https://none.test/"), IsEmpty());

  // Deletion goes by name alone: a disappears from both hosts and b stays.
  App().DelCoolies("a");
  EXPECT_THAT(Cookies("https://www.one.test/"), ElementsAre(Pair("b", "")));
  EXPECT_THAT(Cookies("https://two.test/deep/x"), IsEmpty());
}

TEST_F(Application, TriesARefusedCookieSixTimes) {
  // A page of one.test may not set a cookie for two.test, so each try is refused.
  App().SetCookies("https://one.test/", {{"foreign", "1", "two.test", "/"}});
  EXPECT_TRUE(test_support::WaitFor([] { return Log().filter("SetCookiecallback:false = foreign").size() == 6; }));
  EXPECT_THAT(Cookies("https://two.test/"), IsEmpty());
  // Counted again, so a seventh try made in the meantime fails the test.
  EXPECT_EQ(Log().filter("SetCookiecallback:false = foreign").size(), 6);
}

// Runs alone and, for the next test, twice on one cache.
TEST_F(Application, StartsWithoutLoginCookies) {
  const auto stored = Cookies("https://pages.test/");
  EXPECT_FALSE(stored.contains("login"));
  // The Restart test looks for this line in the output.
  std::cout << "theme kept: " << stored.contains("theme") << std::endl;

  Host host;
  // With max-age the cookies outlive the process; session cookies would leave the next run nothing
  // to find.
  Open(host, "<script>for (const name of ['login', 'theme']) document.cookie = name + '=1; max-age=999'</script>");
  // The page was requested before its script set the cookie, so the request must not carry one.
  EXPECT_EQ(Http().Requests("pages.test", "/page.html").back().Cookie("login"), "");
  EXPECT_TRUE(test_support::WaitFor([] { return Cookies("https://pages.test/").contains("login"); }));
}

TEST(Restart, PurgesTheLoginCookiesAndKeepsTheOthers) {
  const auto run = [] {
    // The shard variables are set because values inherited from a sharded run could leave out the
    // single test chosen here.
    return test_support::OutputOf({platform::system::ExecutablePath(), "--gtest_filter=*StartsWithoutLoginCookies"},
                                  {.environment = {{"WEB_TEST_CACHE", test_support::Home() / "cache"},
                                                   {"GTEST_TOTAL_SHARDS", "1"},
                                                   {"GTEST_SHARD_INDEX", "0"}}});
  };
  // The cache starts empty, so the first run finds no theme; the second finds the one that the
  // first stored.
  EXPECT_THAT(run(), testing::HasSubstr("theme kept: 0"));
  EXPECT_THAT(run(), testing::HasSubstr("theme kept: 1"));
}

TEST_F(Application, SendsNativeRequests) {
  Http().Route("api.test", "/echo", [](const service::Request& request) {
    return service::Response::Content("text/plain; charset=GBK", request.method + " " + request.body);
  });
  App().SetCookies("https://api.test/", {{"stored", "1", "", "/"}});
  // Returns error, text and charset joined by spaces. An empty body is sent as GET, any other as
  // POST.
  const auto send = [](const std::string& url, const std::string& body) {
    std::optional<std::string> answer;
    App().SendHttpRequest("https://from.test/", url, {{"X-A", "b"}}, body,
                          [&](int error, const std::string& text, const QString& charset, const auto&) {
                            answer = std::to_string(error) + " " + text + " " + charset.toStdString();
                          });
    EXPECT_TRUE(test_support::WaitFor([&] { return answer.has_value(); }));
    return answer.value_or("");
  };
  // Two spaces, because the server adds one after the method and the empty body follows.
  EXPECT_EQ(send("https://api.test/echo", ""), "0 GET  gbk");
  EXPECT_EQ(send("https://api.test/echo", "值"), "0 POST 值 gbk");
  EXPECT_EQ(send("nonsense", ""), "-300  ");

  const service::Request request = Http().Requests("api.test").back();
  EXPECT_EQ(request.Header("referer"), "https://from.test/");
  EXPECT_EQ(request.Header("user-agent"), "TestAgent/1.0");
  EXPECT_EQ(request.Header("x-a"), "b");
  // The cookie stored above for this host is not sent with a native request.
  EXPECT_EQ(request.Header("cookie"), "");
}

}  // namespace
