/*
 * Drives the local HTTP server from outside, with curl through its proxy and with raw requests
 * through socat, and checks both the replies and the requests the server recorded. The first test
 * runs the built program as a child process; the others share a fixture that starts a fresh
 * service in the test's home. Expectations on curl's exit status cover the cases where no HTTP
 * status ever arrives, such as a refused certificate or a dropped connection.
 */
#include <gmock/gmock.h>

#include <csignal>

#include "tests/service/core/text.h"
#include "tests/service/local_service.h"
#include "tests/support/home.h"
#include "tests/support/process.h"

namespace service {
namespace {

using namespace test_support;
using testing::HasSubstr;

constexpr int kCurlEmptyReply = 52;
constexpr int kCurlBadCertificate = 60;

RunResult Curl(const std::filesystem::path& settings_file, Command arguments) {
  const Json::Value settings = ParseJson(ReadFile(settings_file));
  // The common options go in front, so that a test's own --cacert comes later and wins.
  arguments.insert(arguments.begin(), {"curl", "-sS", "--proxy", settings["proxy"].asString(), "--cacert",
                                       settings["ca_file"].asString()});
  return RunCommand(arguments);
}

class HttpServerTest : public testing::Test {
 protected:
  RunResult Curl(Command arguments) { return service::Curl(service_.settings_file(), std::move(arguments)); }
  std::string StatusOf(const std::string& url) {
    // --path-as-is stops curl from collapsing \"/../\" itself, so the server gets to see such a
    // path.
    return Curl({"--path-as-is", "-o", "/dev/null", "-w", "%{http_code}", url}).output;
  }

  // Declared before http_, whose initializer calls into it.
  LocalService service_{Home() / "service"};
  HttpServer& http_ = service_.http();
};

TEST(ServiceProgram, ServesPagesOverTlsUntilInterrupted) {
  const ChildProcess program({BuiltProgram("classroom-service"), "state"});
  // The program prints the path of its settings file when it starts up; reading that file earlier
  // could fail.
  ASSERT_TRUE(WaitFor([&] { return program.Output().ends_with("deployment.json\n"); }));
  for (const char* url : {"https://course.test/pages/", "http://course.test/pages/index.html"}) {
    EXPECT_THAT(Curl(Home() / "state/deployment.json", {url}).output, HasSubstr("<h1>Local service</h1>"));
  }
  program.Signal(SIGINT);
  // Status 0 shows that the program handled the signal and left in order.
  EXPECT_EQ(program.Wait(), 0);
}

TEST_F(HttpServerTest, AnotherAuthorityOrNameIsRefused) {
  const LocalService other(Home() / "other");
  EXPECT_EQ(Curl({"--cacert", other.ca_file(), "https://a.test/pages/"}).status, kCurlBadCertificate);
  http_.Misname("a.test", "b.test");
  EXPECT_EQ(Curl({"https://a.test/pages/"}).status, kCurlBadCertificate);
  EXPECT_EQ(Curl({"https://b.test/pages/"}).status, 0);
}

TEST_F(HttpServerTest, ScriptsComeBeforeRoutesAndRunOut) {
  http_.Route("a.test", "/cgi/*", [](const Request&) { return Response::Status(201); });
  http_.Script("*", "/cgi/x", Response::Status(503), 2);
  // Scripts for the same path are used up in the order they were added: two replies of 503, then
  // one hangup, and after that the route answers 201.
  http_.Script("*", "/cgi/x", Response::Hangup());

  EXPECT_EQ(StatusOf("https://a.test/cgi/x"), "503");
  EXPECT_EQ(StatusOf("http://a.test/cgi/x?q=1"), "503");
  EXPECT_EQ(Curl({"http://a.test/cgi/x"}).status, kCurlEmptyReply);
  EXPECT_EQ(StatusOf("https://a.test/cgi/x"), "201");
  EXPECT_EQ(StatusOf("https://b.test/cgi/x"), "404");
  EXPECT_EQ(StatusOf("https://a.test/pages/../README.md"), "404");
  // The two 503s, the hangup and the 201 make four. The request that got no reply is recorded too,
  // and the one with a query still counts under its path.
  EXPECT_EQ(http_.Requests("a.test", "/cgi/x").size(), 4u);
}

TEST_F(HttpServerTest, RecordsParametersCookiesAndForms) {
  const std::string contents = RandomBytes(2'000'000);
  WriteFile(Home() / "log.zip", contents);
  // Covers decoding in the query and in the form body: %41+1 reads as \"A 1\". The cookie value
  // a=b checks that a pair is split at its first equals sign.
  Curl({"-b", "uin=7; key=a=b", "--data-urlencode", "text=你 好&", "https://a.test/post?id=%41+1"});
  Curl({"-H", "Transfer-Encoding: chunked", "-F", "kind=log", "-F", "file=@log.zip", "https://a.test/upload"});

  const auto requests = http_.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_TRUE(requests[0].tls);
  EXPECT_EQ(requests[0].Parameter("id"), "A 1");
  EXPECT_EQ(requests[0].Parameter("text"), "你 好&");
  EXPECT_EQ(requests[0].Cookie("key"), "a=b");
  auto parts = requests[1].FormParts();
  EXPECT_EQ(parts["kind"].contents, "log");
  EXPECT_EQ(parts["file"].file_name, "log.zip");
  // Compared inside EXPECT_TRUE so that a failure doesn't print two million bytes.
  EXPECT_TRUE(parts["file"].contents == contents);
}

TEST_F(HttpServerTest, AMalformedBodySizeEndsTheConnectionUnanswered) {
  const auto answer = [&](const std::string& head_and_body) {
    // Written by hand and sent with socat, since curl would not send such broken sizes.
    const std::string request = "POST /form HTTP/1.1\r\nHost: a.test\r\nConnection: close\r\n" + head_and_body;
    const std::string address = "TCP:127.0.0.1:" + std::to_string(http_.port());
    return RunCommand({"socat", "-t10", "-", address}, {.input = request}).output;
  };
  // The two well-formed bodies get as far as routing, where nothing matches; the 404 proves that
  // they were read. The second also carries a chunk extension, which must not disturb the size.
  EXPECT_THAT(answer("Content-Length: 2\r\n\r\nab"), HasSubstr("HTTP/1.1 404"));
  EXPECT_THAT(answer("Transfer-Encoding: chunked\r\n\r\n2;x=y\r\nab\r\n0\r\n\r\n"), HasSubstr("HTTP/1.1 404"));
  // In turn: no number, a number with a tail, a negative one, one beyond 64 bits and a chunk size
  // that isn't hexadecimal.
  for (const char* bad :
       {"Content-Length: x\r\n\r\n", "Content-Length: 2x\r\n\r\nab", "Content-Length: -1\r\n\r\n",
        "Content-Length: 99999999999999999999\r\n\r\n", "Transfer-Encoding: chunked\r\n\r\nzz\r\nab\r\n0\r\n\r\n"}) {
    EXPECT_EQ(answer(bad), "") << bad;
  }
  // Just the two well-formed requests were recorded, and the server still answers afterwards.
  EXPECT_EQ(http_.Requests().size(), 2u);
  EXPECT_EQ(StatusOf("https://a.test/form"), "404");
}

}  // namespace
}  // namespace service
