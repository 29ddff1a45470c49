#include "platform/net/http_client.h"

#include "platform/net/tests/net_fixture.h"
#include "platform/task/test_clock.h"
#include "tests/service/core/socks5_proxy.h"
#include "tests/service/test_service.h"

namespace platform::net {
namespace {

using namespace std::chrono_literals;
using service::Response;
using test_support::WaitFor;
using testing::HasSubstr;

class HttpClientTest : public testing::Test {
 protected:
  // Sites are then reached by the host table.
  std::string DropProxy() {
    Json::Value hosts;
    hosts["a.test"] = "127.0.0.1";
    service_.SetSetting("hosts", hosts);
    service_.SetSetting("proxy", Json::nullValue);
    return "https://a.test:" + std::to_string(http_.port());
  }

  service::TestService service_;
  service::HttpServer& http_ = service_.http();
};

TEST_F(HttpClientTest, FetchesThroughTheProxyOverTlsOnlyFromTheRightServer) {
  const HttpResponse page = HttpFetch({"https://course.test/pages/"});
  ASSERT_TRUE(page.succeeded()) << page.error_text;
  EXPECT_THAT(page.body, HasSubstr("<h1>Local service</h1>"));
  EXPECT_EQ(page.remote_address, Loopback(http_.port()));

  http_.Misname("a.test", "b.test");
  EXPECT_EQ(HttpFetch({"https://a.test/pages/"}).error, kCertificateInvalid);
  const service::LocalService other(test_support::Home() / "other");
  service_.SetSetting("ca_file", other.ca_file().string());
  EXPECT_EQ(HttpFetch({"https://course.test/pages/"}).error, kCertificateInvalid);
}

TEST_F(HttpClientTest, SendsMethodHeadersAndBody) {
  http_.Route("*", "/in", [](const auto&) { return Response{404, {{"x-my-NAME", "1"}, {"X-My-Name", "2"}}, "no"}; });
  const std::string body = NumberedText(2 << 20) + '\0';
  for (const char* method : {"POST", "PUT", "DELETE"}) {
    const HttpResponse answer = HttpFetch({"https://a.test/in", method, {{"Token", "t"}}, body});
    EXPECT_EQ(answer.error, kOk);
    EXPECT_EQ(answer.status, 404);
    EXPECT_EQ(answer.headers.at("X-My-Name"), "1, 2");
    const service::Request seen = http_.Requests().back();
    EXPECT_EQ(seen.method, method);
    EXPECT_EQ(seen.Header("token"), "t");
    EXPECT_TRUE(seen.body == body);
  }
  EXPECT_EQ(HttpFetch({"https://a.test/in", "HEAD"}).body, "");
}

TEST_F(HttpClientTest, FollowsRedirectsWithinHttp) {
  http_.Route("*", "/old", [](const auto&) { return Response::Redirect("https://b.test/pages/"); });
  http_.Route("*", "/loop", [](const auto&) { return Response::Redirect("/loop"); });
  http_.Route("*", "/file", [](const auto&) { return Response::Redirect("file:///etc/passwd"); });

  const HttpResponse followed = HttpFetch({"http://a.test/old"});
  EXPECT_TRUE(followed.succeeded());
  EXPECT_EQ(followed.url, "https://b.test/pages/");
  EXPECT_FALSE(followed.headers.contains("Location"));
  EXPECT_EQ(HttpFetch({"http://a.test/old"}, {.follow_redirects = false}).headers["Location"], "https://b.test/pages/");
  EXPECT_EQ(HttpFetch({"http://a.test/loop"}).error, kTooManyRedirects);
  EXPECT_EQ(HttpFetch({"http://a.test/file"}).error, kInvalidResponse);
}

TEST_F(HttpClientTest, UsesTheHostTableAndSocks) {
  auto& proxy = service_.Use<service::Socks5Proxy>();
  proxy.RequireLogin("m:e", "p@ss");
  HttpOptions options{.socks5 = Socks5Proxy{"127.0.0.1", proxy.port(), "m:e", "p@ss"}};
  EXPECT_TRUE(HttpFetch({"https://a.test/pages/"}, options).succeeded());

  const std::string site = DropProxy();
  EXPECT_TRUE(HttpFetch({site + "/pages/"}).succeeded());
  EXPECT_TRUE(HttpFetch({site + "/pages/"}, options).succeeded());
  EXPECT_EQ(proxy.Requests().size(), 2u);
  options.socks5->password = "guess";
  EXPECT_EQ(HttpFetch({site + "/pages/"}, options).error, kSocksConnectionFailed);
  EXPECT_EQ(HttpFetch({"http://a.test:1/"}).error, kConnectionRefused);
}

TEST_F(HttpClientTest, BadRequestsAndAnswersSayWhatIsWrong) {
  EXPECT_EQ(HttpFetch({"a.test"}).error, kInvalidUrl);
  EXPECT_EQ(HttpFetch({"file:///etc/passwd"}).error, kInvalidUrl);
  EXPECT_EQ(HttpFetch({"http://a.test/", "GET", {{"A", "1\r\nB: 2"}}}).error, kFailed);
  EXPECT_TRUE(http_.Requests().empty());

  DropProxy();
  std::string endless_head = "HTTP/1.1 200 OK\r\n";
  while (endless_head.size() < (2 << 20)) endless_head += "A: " + std::string(1000, 'a') + "\r\n";
  const std::pair<std::string, Error> kCases[] = {
      {"", kConnectionReset},
      {"not a web server\r\n", kInvalidResponse},
      {"HTTP/1.1 200 OK\r\nServer: cut\r\n", kInvalidResponse},
      {"HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\n", kInvalidResponse},
      {"HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nshort", kConnectionReset},
      {"HTTP/1.1 200 OK\r\n\r\n" + std::string(1001, 'x'), kMessageTooBig},
      {endless_head, kConnectionReset},
  };
  for (const auto& [bytes, error] : kCases) {
    const service::Listener server([&bytes = bytes](service::Connection& client) {
      service::ReadRequest(client);
      client.Write(bytes);
    });
    const HttpResponse answer = HttpFetch({"http://" + Loopback(server.port()).ToString()}, {.max_body_size = 1000});
    EXPECT_EQ(answer.error, error) << bytes.substr(0, 50) << answer.error_text;
    EXPECT_NE(answer.error_text, "");
  }
}

TEST_F(HttpClientTest, OnlySilenceTimesOut) {
  task::TestClock clock;
  const auto allowed = std::make_shared<std::atomic<int>>(1);
  Response slow;
  slow.then = [allowed](service::Connection& client) {
    for (int sent = 0; client.Pause(1ms);) {
      if (sent < *allowed) sent += client.Write("x");
    }
  };
  http_.Script("*", "*", slow);

  std::atomic<int> status = 0, received = 0, error = kOk;
  HttpClient client({.idle_timeout = 10s});
  client.SendStreamed({"http://a.test/"}, {[&](const HttpResponse& head) { status = head.status; },
                                           [&](ByteView chunk) { received += chunk.size(); },
                                           [&](HttpResponse end) { error = end.error; }});
  ASSERT_TRUE(WaitFor([&] { return received == 1; }));
  EXPECT_EQ(status, 200);
  clock.Advance(9s);
  ++*allowed;
  ASSERT_TRUE(WaitFor([&] { return received == 2; }));
  clock.Advance(9s);
  EXPECT_EQ(error, kOk);
  clock.Advance(1s);
  EXPECT_EQ(error, kTimedOut);
}

TEST_F(HttpClientTest, CancelledRequestsAreSilentAndACallbackMayDestroyTheClient) {
  http_.Script("*", "/stall", Response::Stall(), 2);
  std::atomic<int> unwanted = 0;
  std::atomic<bool> destroyed = false;
  const auto count = [&](HttpResponse) { ++unwanted; };
  auto client = std::make_unique<HttpClient>();
  const auto first = client->Send({"https://a.test/stall"}, count);
  client->Send({"https://a.test/stall"}, count);
  ASSERT_TRUE(WaitFor([&] { return http_.Requests().size() == 2; }));
  client->Cancel(first);

  client->Send({"https://a.test/pages/"}, [&](HttpResponse) {
    client->Send({"invalid"}, count);
    client.reset();
    destroyed = true;
  });
  ASSERT_TRUE(WaitFor([&] { return destroyed.load(); }));
  http_.SetDown(true);
  EXPECT_EQ(unwanted, 0);
}

}  // namespace
}  // namespace platform::net
