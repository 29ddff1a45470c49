#include <future>

#include "platform/task/main_runner.h"
#include "rtc/mistra_base/config/environment_config.h"
#include "rtc/mistra_base/http/http_client.h"
#include "rtc/mistra_base/socket/tcp_async_channel.h"
#include "rtc/mistra_base/socket/tcp_sync_socket.h"
#include "rtc/mistra_base/socket/udp_async_channel.h"
#include "rtc/mistra_base/tests/support.h"
#include "tests/service/core/socks5_proxy.h"
#include "tests/service/sdk_base/sdk_rerouter.h"

namespace mistra::test {
namespace {

using service::Response;
using State = HttpClient::State;

const net::EndPoint kAnyPort{net::IpAddress::Loopback(), 0};

bool RunUntil(const std::function<bool()>& done) { return task::RunMainTasksUntil(done, test_support::kPatience); }

void Echo(service::Connection& connection) {
  while (const auto line = connection.ReadLine()) {
    if (*line == "quit") return;
    connection.Write(*line + "\n");
  }
}

// Its parameter says whether the application has set a proxy.
class Network : public testing::TestWithParam<bool> {
 protected:
  Network() {
    proxy_.RequireLogin("ann", "secret");
    if (GetParam()) GetSocks5ProxyConfigHolder()->SetConfig("127.0.0.1", proxy_.port(), "ann", "secret");
  }
  ~Network() override { GetSocks5ProxyConfigHolder()->SetConfig("", 1, "", ""); }

  service::Socks5Proxy proxy_;
};
INSTANTIATE_TEST_SUITE_P(, Network, testing::Bool(), [](const auto& info) { return info.param ? "Socks5" : "Direct"; });

struct UdpClient : UdpAsyncChannel::Client {
  void OnPacketReceived(CopyOnWriteBuffer packet, const net::EndPoint& from, task::TimePoint) override {
    received.emplace(AsText(packet), from);
  }
  void OnError() override { failed = true; }

  std::multimap<std::string, net::EndPoint> received;
  bool failed = false;
  UdpAsyncChannel channel{this};
};

TEST_P(Network, DatagramsReturnFromTheirTrueSource) {
  net::UdpSocket server;
  server.Bind(kAnyPort);
  server.ReceiveEach([&](platform::ByteView datagram, const net::EndPoint& from) { server.SendTo(datagram, from); });
  UdpClient client;
  ASSERT_TRUE(client.channel.Init({net::IpAddress::Any(), 0}));
  const auto echoes = [&](std::string text) {
    return RunUntil([&] {
      client.channel.SendTo(AsBytes(text), server.local_address());
      return client.received.contains(text);
    });
  };
  ASSERT_TRUE(echoes("ping"));

  net::EndPoint local;
  client.channel.GetLocalAddress(&local);
  const platform::Bytes forged = net::BuildSocks5Datagram(server.local_address(), "forged");
  server.SendTo(forged, {kAnyPort.address, local.port});
  ASSERT_TRUE(echoes("after the forgery"));
  EXPECT_FALSE(client.received.contains("forged"));
  for (const auto& [text, from] : client.received) EXPECT_EQ(from, server.local_address());
  EXPECT_EQ(proxy_.relayed_datagrams() > 0, GetParam());

  if (!GetParam()) return;
  proxy_.Refuse();
  UdpClient refused;
  refused.channel.Init(kAnyPort);
  EXPECT_TRUE(RunUntil([&] { return refused.failed; }));
}

struct LineClient : TcpAsyncChannel::Client {
  void OnDataReceived(const uint8_t* data, int size, size_t* consumed) override {
    *consumed = AsText(ByteSpan(data, size)).find('\n') + 1;
    if (*consumed > 0) lines.emplace_back(AsText({data, *consumed - 1}));
  }
  void OnConnected() override { ++connects; }
  void OnError(TcpAsyncChannel::ErrorType type) override {
    error = type;
    channel.reset();
  }

  std::vector<std::string> lines;
  int connects = 0;
  std::optional<TcpAsyncChannel::ErrorType> error;
  std::unique_ptr<TcpAsyncChannel> channel = std::make_unique<TcpAsyncChannel>(this);
};

TEST_P(Network, AStreamFindsTheLiveAddressAndCarriesQueuedMessages) {
  const service::Listener server(Echo);
  const net::EndPoint dead{{127, 0, 0, 2}, server.port()};
  std::vector<std::string> messages;
  for (char letter = 'a'; letter <= 'z'; ++letter) messages.emplace_back(200'000, letter);
  LineClient client;
  int written = 0;
  client.channel->Init({dead, {kAnyPort.address, server.port()}});
  for (const std::string& message : messages)
    client.channel->Send(CopyOnWriteBuffer(message + "\r\n"), [&] { ++written; });
  EXPECT_EQ(client.channel->GetSendCacheSize(), 26 * 200'002);
  client.channel->Connect();
  ASSERT_TRUE(RunUntil([&] { return client.lines.size() == 26 || client.error; }));
  ASSERT_TRUE(client.lines == messages);
  EXPECT_EQ(client.connects, 1);
  EXPECT_EQ(written, 26);
  EXPECT_EQ(client.channel->GetSendCacheSize(), 0);
  EXPECT_EQ(proxy_.Requests().size(), GetParam() ? 2u : 0u);
  client.channel->Send(CopyOnWriteBuffer("quit\r\n"));
  EXPECT_TRUE(RunUntil([&] { return client.error == TcpAsyncChannel::kSocketError; }));

  LineClient hopeless;
  hopeless.channel->Init({dead});
  hopeless.channel->Connect();
  ASSERT_TRUE(RunUntil([&] { return hopeless.error.has_value(); }));
  EXPECT_EQ(hopeless.error, GetParam() ? TcpAsyncChannel::kSocketError : TcpAsyncChannel::kConnectError);
}

TEST(TcpSyncSocket, TimesOutThenReadsToTheEnd) {
  const service::Listener server(Echo);
  TcpSyncSocket socket;
  socket.SetTimeout(50, 20, SyncSocket::kKeepTimeout);
  const task::TimePoint start = task::Now();
  EXPECT_FALSE(socket.Connect("127.0.0.2", server.port()));
  EXPECT_GE(task::Now() - start, 50ms);

  socket.SetTimeout(60'000, SyncSocket::kKeepTimeout, SyncSocket::kKeepTimeout);
  ASSERT_TRUE(socket.Connect("localhost", server.port()));
  char buffer[8];
  EXPECT_EQ(socket.Read(buffer, sizeof buffer), SyncSocket::kWouldBlock);
  socket.SetRecvTimeout(60'000);
  EXPECT_EQ(socket.Write("hi\r\nquit\r\n", 10), 10);
  for (const int expected : {3, 0, SyncSocket::kError}) EXPECT_EQ(socket.Read(buffer, sizeof buffer), expected);
}

TEST(TcpSyncSocket, CloseFromAnotherThreadEndsABlockedRead) {
  const service::Listener server(Echo);
  TcpSyncSocket socket;
  socket.SetTimeout(60'000, 60'000, SyncSocket::kKeepTimeout);
  ASSERT_TRUE(socket.Connect("127.0.0.1", server.port()));
  std::atomic<int> result = 1;
  std::jthread reader([&] {
    char buffer[8];
    result = socket.Read(buffer, sizeof buffer);
  });
  // The reader may not have blocked yet; Close must end the read either way.
  socket.Close();
  EXPECT_TRUE(test_support::WaitFor([&] { return result != 1; }, 30s));
  reader.join();
  EXPECT_LE(result, 0);
  EXPECT_FALSE(socket.IsConnected());
  EXPECT_EQ(socket.GetSocketDescriptor(), -1);
}

std::pair<State, HttpClient::Response> Get(const std::string& url, const HttpClient::Config& config = {}) {
  std::promise<std::pair<State, HttpClient::Response>> result;
  const auto client = HttpClientFactory::Create(config);
  client->Send({.url = url, .method = "GET"}, [&](State state, const auto&, auto response) {
    result.set_value({state, response});
  });
  return result.get_future().get();
}

TEST_P(Network, HttpsAnswersAndFailuresHaveTheirCodes) {
  service::TestService service;
  service.http().Route("*", "/a%20b%2541", [](const auto&) {
    return Response{.headers = {{"last-modified", "today"}}, .body = "page"};
  });
  service.http().Script("*", "/teapot", Response::Status(418));
  service.http().Misname("impostor.test", "other.test");
  const auto config = HttpClient::Config::WithSocks5Proxy();

  auto [state, page] = Get("https://a.test/a b%41", config);
  EXPECT_EQ(state, State::kCompleted);
  EXPECT_EQ(AsText(page.body), "page");
  EXPECT_EQ(page.headers["Last-Modified"], "today");
  EXPECT_EQ(proxy_.Requests().size(), GetParam() ? 1u : 0u);

  const std::tuple<const char*, State, int> cases[] = {{"https://a.test/missing", State::kCompleted, 404},
                                                       {"https://a.test/teapot", State::kCompleted, 1999},
                                                       {"https://impostor.test/", State::kFailed, 1010}};
  for (const auto& [url, expected_state, code] : cases) {
    const auto result = Get(url, config);
    EXPECT_EQ(result.first, expected_state) << url;
    EXPECT_EQ(result.second.status_code, code) << url;
  }
}

TEST(Http, ASteadyStreamOutlastsTheTimeOutButSilenceAndCancelsEndIt) {
  task::TestClock clock;
  service::TestService service;
  std::atomic<int> allowed_chunks = 0;
  Response slow{.status = 404};
  slow.then = [&](service::Connection& connection) {
    for (int sent = 0; connection.Pause(1ms) && sent < 2;) {
      if (sent < allowed_chunks && connection.Write("x")) ++sent;
    }
  };
  service.http().Script("*", "/slow", slow);
  service.http().Script("*", "/silent", Response::Stall(), 2);

  std::vector<std::string> events;
  const auto record = task::BindToRunner(task::MainRunner(), [&](State state, const auto&, const auto& response) {
    events.push_back(std::to_string(static_cast<int>(state)) + " " + std::to_string(response.status_code) +
                     std::string(AsText(response.body)));
  });
  const auto client = HttpClientFactory::Create({.timeout_ms = 1000});
  EXPECT_EQ(client->Send({.url = "https://a.test/"}, record), 0);
  client->SendStreaming({.url = "https://a.test/slow", .method = "GET"}, record);
  for (size_t chunk = 1; chunk <= 2; ++chunk) {
    ASSERT_TRUE(RunUntil([&] { return events.size() == chunk; }));
    clock.Advance(600ms);
    ++allowed_chunks;
  }
  ASSERT_TRUE(RunUntil([&] { return events.size() == 4; }));
  EXPECT_THAT(std::exchange(events, {}), ElementsAre("0 404", "0 200x", "0 200x", "2 200"));

  client->Send({.url = "https://a.test/silent", .method = "GET"}, record);
  const int64_t cancelled = client->Send({.url = "https://a.test/silent", .method = "GET"}, record);
  ASSERT_TRUE(WaitFor([&] { return service.http().Requests("*", "/silent").size() == 2; }));
  client->Cancel(cancelled);
  clock.Advance(1min);
  EXPECT_THAT(events, ElementsAre("1 1007"));
}

TEST(Http, TheEnvironmentsProxyCarriesRequests) {
  service::TestService service;
  service.Use<service::SdkRerouter>();
  service.http().Route("real.test", "/path", [](const auto& request) { return Response::Html(request.query); });
  Json::Value proxy;
  proxy["sdk_appid"] = 7;
  service.SetSetting("sdk_proxy_env", proxy);
  EXPECT_EQ(AsText(Get("https://real.test/path?a=1").second.body), "a=1");
  const auto seen = service.http().Requests("sdkproxy.quillon.test");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].Header("x-wavo-sdkappid"), "7");
}

}  // namespace
}  // namespace mistra::test
