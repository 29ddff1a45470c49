/*
 * Drives blocking and callback-based QUIC clients against a local front server and checks
 * connection reuse, resumption from disk, staggered connects, timeouts and close reports. In the
 * fixture a client's bytes pass through the front to a TCP echo and return the same way, while the
 * front's counters tell which handshakes took place. Clients come from a context, which is
 * initialised before it creates them and takes each one back through a release call. Log lines are
 * collected too, because the asynchronous connect shows its success only there. The last test
 * stands apart and feeds option tags to the connection debugger.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>

#include <algorithm>
#include <filesystem>
#include <mutex>

#include "rtc/mistra_base/log/log_setting.h"
#include "rtc/quic/nimbo/live/nimbo_live_net_client_context.h"
#include "rtc/quic/nimbo/quic/quic_nimbo_connection_debugger.h"
#include "rtc/quic/tests/tcp_echo.h"
#include "tests/service/quic/quic_front.h"
#include "tests/service/test_service.h"
#include "tests/support/home.h"
#include "tests/support/wait.h"

namespace nimbo {
namespace {

constexpr int kTimeoutMs = 10000;

// A UDP port on which nobody answers.
class SilentPort {
 public:
  // The socket is bound but never read, so a client meets silence instead of a refused port. The
  // address leaves the port at 0, which lets the kernel pick a free one, and getsockname then
  // tells which.
  SilentPort() : fd_(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
  }
  ~SilentPort() { close(fd_); }
  std::string entry() const { return "127.0.0.1*" + std::to_string(port_); }

 private:
  int fd_;
  uint16_t port_ = 0;
};

class QuicSessionTest : public ::testing::Test {
 protected:
  // The front needs the echo's port before a client connects, so the target is set during
  // construction.
  QuicSessionTest() : front_(service_.Use<service::QuicFront>()) { front_.SetTarget(echo_.port()); }

  // Whether a line with the text was logged since the test began.
  bool Logged(const std::string& text) const {
    const std::lock_guard lock(log_mutex_);
    return log_.find(text) != std::string::npos;
  }
  void SetUp() override {
    mistra::LogSetting::Initialize();
    mistra::LogSetting::SetLogCallback([this](const std::string& line, mistra::LogSetting::LogLevel) {
      // Lines can arrive from the network thread while the test body searches the log, hence the
      // lock here and in Logged.
      const std::lock_guard lock(log_mutex_);
      log_ += line;
    });
  }
  void TearDown() override {
    // The callback holds a pointer to this fixture, so it is removed before the fixture goes away.
    mistra::LogSetting::SetLogCallback(nullptr);
    mistra::LogSetting::Terminate();
  }

  std::string FrontEntry() const { return "127.0.0.1*" + std::to_string(front_.port()); }

  // Needs a connected client. The four bytes may come back in pieces, so reads are joined until at
  // least four are there; a timeout, an error or an end of stream, all zero or less, fails the
  // check, and so do surplus bytes.
  static bool Echoes(NimboLiveSyncNetClient& client) {
    if (client.Write("echo", 4, kTimeoutMs) != 4) return false;
    std::string got;
    char buffer[8];
    while (got.size() < 4) {
      const int result = client.Recv(buffer, sizeof buffer, kTimeoutMs);
      if (result <= 0) return false;
      got.append(buffer, static_cast<size_t>(result));
    }
    return got == "echo";
  }

  mutable std::mutex log_mutex_;
  std::string log_;
  // Members are destroyed in reverse order, so the service with its front goes before the echo it
  // forwards to. The service must also stay above front_, which is a reference obtained from it.
  testing::TcpEcho echo_;
  service::TestService service_;
  service::QuicFront& front_;
};

TEST_F(QuicSessionTest, AKeptAliveSessionServesTheNextClientWithoutAHandshake) {
  NimboLiveNetClientContext::Params params;
  params.keep_alive_connections = true;
  NimboLiveNetClientContext context(params);
  ASSERT_TRUE(context.Initialize());
  // A context can be initialised only once; the second call reports false and the context remains
  // usable.
  EXPECT_FALSE(context.Initialize());

  NimboLiveSyncNetClient* first = context.CreateSyncNetClient(true);
  ASSERT_EQ(first->ComplexConnect({FrontEntry()}, kTimeoutMs), 0);
  EXPECT_TRUE(Echoes(*first));
  first->CloseConn();
  uint64_t connection = 0;
  uint32_t stream = 0;
  int reason = 0;
  first->GetErrorNo(connection, stream, reason);
  // With keep-alive on, closing the client gives this reason, and the connection itself stays open
  // for the next client.
  EXPECT_EQ(reason, -105);
  context.ReleaseSyncNetClient(first);

  NimboLiveSyncNetClient* second = context.CreateSyncNetClient(true);
  ASSERT_EQ(second->ComplexConnect({FrontEntry()}, kTimeoutMs), 0);
  EXPECT_TRUE(Echoes(*second));
  // Still one handshake after two clients, so the second one was served over the connection of the
  // first.
  EXPECT_EQ(front_.handshakes(), 1);
  context.ReleaseSyncNetClient(second);

  // Once the kept connection is closed by its address, the next client makes a new one.
  context.CloseAlivingConnnection("127.0.0.1", front_.port());
  NimboLiveSyncNetClient* third = context.CreateSyncNetClient(true);
  ASSERT_EQ(third->ComplexConnect({FrontEntry()}, kTimeoutMs), 0);
  EXPECT_TRUE(Echoes(*third));
  EXPECT_EQ(front_.handshakes(), 2);
  context.ReleaseSyncNetClient(third);
}

TEST_F(QuicSessionTest, TheCachedServerStateResumesTheNextContextsHandshake) {
  NimboLiveNetClientContext::Params params;
  params.store_server_configs_on_disk = true;
  params.server_config_cache_dir = (test_support::Home() / "quic-cache").string();
  for (int round = 0; round < 2; ++round) {
    // Each round has a context of its own that ends with the round, so the second can resume only
    // from what the first left in the cache directory.
    NimboLiveNetClientContext context(params);
    context.Initialize();
    NimboLiveSyncNetClient* client = context.CreateSyncNetClient(true);
    ASSERT_EQ(client->ComplexConnect({FrontEntry()}, kTimeoutMs), 0);
    EXPECT_TRUE(Echoes(*client));
    client->CloseConn();
    context.ReleaseSyncNetClient(client);
  }
  // Both rounds shake hands, but only the second finds stored state: two handshakes, of which one
  // is resumed and one brings a token that the front accepts.
  EXPECT_EQ(front_.handshakes(), 2);
  EXPECT_EQ(front_.resumed_handshakes(), 1);
  EXPECT_EQ(front_.validated_tokens(), 1);
  // The cache puts its files in a subfolder of the configured directory, not in the directory
  // itself.
  EXPECT_FALSE(std::filesystem::is_empty(params.server_config_cache_dir + "/quic/diskcache"));
}

TEST_F(QuicSessionTest, WithoutADirectoryNothingIsCached) {
  NimboLiveNetClientContext::Params params;
  // Storing is switched on but no directory is named, and the flag alone must not lead to a
  // resumed handshake in the second round.
  params.store_server_configs_on_disk = true;
  for (int round = 0; round < 2; ++round) {
    NimboLiveNetClientContext context(params);
    context.Initialize();
    NimboLiveSyncNetClient* client = context.CreateSyncNetClient(true);
    ASSERT_EQ(client->ComplexConnect({FrontEntry()}, kTimeoutMs), 0);
    client->CloseConn();
    context.ReleaseSyncNetClient(client);
  }
  EXPECT_EQ(front_.resumed_handshakes(), 0);
}

TEST_F(QuicSessionTest, StaggersAttemptsAndReportsWhichAddressConnected) {
  SilentPort first;
  SilentPort second;
  NimboLiveNetClientContext context({});
  context.Initialize();
  NimboLiveSyncNetClient* client = context.CreateSyncNetClient(true);
  const auto start = std::chrono::steady_clock::now();
  // The working address stands second, between two silent ones. The blanks around its ip and port
  // check that the parser trims them.
  ASSERT_EQ(client->ComplexConnect(
                {first.entry(), " 127.0.0.1 * " + std::to_string(front_.port()) + " ", second.entry()}, 2000),
            0);
  // The third address would have its turn only after three seconds, so finishing earlier shows
  // that the second was tried while the first was still unanswered.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2900));
  std::map<std::string, std::string> report;
  client->GetStatisticInfo(report);
  // The entry holds the position, counted from 1, of the address that connected: 2 here, and 3 for
  // the client below.
  EXPECT_EQ(report["data_pending_nums"], "2");
  context.ReleaseSyncNetClient(client);

  NimboLiveSyncNetClient* late = context.CreateSyncNetClient(true);
  const auto late_start = std::chrono::steady_clock::now();
  // The 2000 ms do not limit the call as a whole: it succeeds although the working address has its
  // turn only after about 3000 ms.
  ASSERT_EQ(late->ComplexConnect({first.entry(), second.entry(), FrontEntry()}, 2000), 0);
  // The third address is tried three seconds after the call.
  EXPECT_GE(std::chrono::steady_clock::now() - late_start, std::chrono::milliseconds(2900));
  late->GetStatisticInfo(report);
  EXPECT_EQ(report["data_pending_nums"], "3");
  context.ReleaseSyncNetClient(late);
}

TEST_F(QuicSessionTest, EveryAttemptFailingGivesTheLastResult) {
  NimboLiveNetClientContext::Params params;
  // Keeps the attempt at the silent address short, well within the 5000 ms given to the connect.
  params.max_time_before_crypto_handshake_seconds = 1;
  NimboLiveNetClientContext context(params);
  context.Initialize();
  // The front does answer but with a certificate for another host, so the two addresses fail in
  // different ways and the test can tell whose result is returned.
  front_.PresentCertificateFor("wrong.quillon.test");
  SilentPort silent;
  NimboLiveSyncNetClient* client = context.CreateSyncNetClient(true);
  // The silent address is the last one in the list, and its result is the one that comes back.
  EXPECT_EQ(client->ComplexConnect({FrontEntry(), silent.entry()}, 5000), 67);
  std::map<std::string, std::string> report;
  client->GetStatisticInfo(report);
  // Both addresses were tried, and the report carries the same code that the connect returned.
  EXPECT_EQ(report["data_pending_nums"], "2");
  EXPECT_EQ(report["conn_errcode"], "67");
  // A client that never connected closes at once and keeps its close reason.
  client->CloseConn();
  uint64_t connection = 0;
  uint32_t stream = 0;
  int reason = 0;
  client->GetErrorNo(connection, stream, reason);
  EXPECT_EQ(reason, 0);
  context.ReleaseSyncNetClient(client);
}

TEST_F(QuicSessionTest, AnEmptyWriteTimesOutAndBufferedBytesComeAtOnce) {
  NimboLiveNetClientContext context({});
  context.Initialize();
  NimboLiveSyncNetClient* client = context.CreateSyncNetClient(true);
  ASSERT_EQ(client->ComplexConnect({FrontEntry()}, kTimeoutMs), 0);
  // Writing nothing does not count as success: the call waits out its 200 ms and gives the timeout
  // result -3, the same as the read without data at the end.
  EXPECT_EQ(client->Write("", 0, 200), -3);
  ASSERT_EQ(client->Write("abc", 3, kTimeoutMs), 3);
  // Once the echo is there, a read with no time to wait still gets it.
  char buffer[3];
  int got = 0;
  ASSERT_TRUE(test_support::WaitFor([&] {
    // Each read goes behind the bytes already held and asks only for the rest, so pieces such as 1
    // and 2 bytes fill the buffer without overrunning it. A result of zero or less just means
    // another try.
    const int result = client->Recv(buffer + got, 3 - got, 0);
    if (result > 0) got += result;
    return got == 3;
  }));
  EXPECT_EQ(std::string(buffer, 3), "abc");
  EXPECT_EQ(client->Recv(buffer, 3, 100), -3);
  context.ReleaseSyncNetClient(client);
}

// Records what an asynchronous client reports, from the network thread.
class AsyncRecorder final : public AsyncNetClientCallBack {
 public:
  void OnNetError(int code, int, int) override { Add("error " + std::to_string(code)); }
  // The client fetches its bytes here after TriggerWrite, which carries none itself. The pointer
  // refers to to_send_ and is used after the lock is released, so Send must not be called again
  // until the write has completed.
  void GetSendData(const char** data, int* length) override {
    const std::lock_guard lock(mutex_);
    *data = to_send_.data();
    *length = static_cast<int>(to_send_.size());
  }
  void OnRecvData(const char* data, int length) override {
    const std::lock_guard lock(mutex_);
    received_.append(data, static_cast<size_t>(length));
  }
  void OnSendCompleted(int result) override { Add("sent " + std::to_string(result)); }
  // The report must contain conn_errcode, since at() throws when the key is absent.
  void OnStatisticReport(const std::map<std::string, std::string>& report) override {
    Add("report " + report.at("conn_errcode"));
  }
  void OnNetClosed(int reason, int source, uint64_t, uint32_t) override {
    Add("closed " + std::to_string(reason) + " " + std::to_string(source));
  }

  void Send(std::string bytes) {
    const std::lock_guard lock(mutex_);
    to_send_ = std::move(bytes);
  }
  // Returns a copy, so the test can examine the events while the network thread adds more.
  std::vector<std::string> events() const {
    const std::lock_guard lock(mutex_);
    return events_;
  }
  std::string received() const {
    const std::lock_guard lock(mutex_);
    return received_;
  }

 private:
  // Takes the lock itself. The mutex is not recursive, so a caller must not already hold it.
  void Add(std::string event) {
    const std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
  }
  mutable std::mutex mutex_;
  std::vector<std::string> events_;
  std::string to_send_;
  std::string received_;
};

TEST_F(QuicSessionTest, AnAsynchronousClientEchoesAndReportsItsCloseOnce) {
  NimboLiveNetClientContext context({});
  context.Initialize();
  // Without a callback object no asynchronous client is created.
  EXPECT_EQ(context.CreateAsyncNetClient(nullptr, true), nullptr);
  AsyncRecorder recorder;
  NimboLiveAsyncNetClient* client = context.CreateAsyncNetClient(&recorder, true);
  client->Connect("127.0.0.1", front_.port());
  recorder.Send("hello");
  // The connect has no callback of its own; its log line says when it is done.
  ASSERT_TRUE(test_support::WaitFor([&] { return Logged("quic connect success"); }));
  client->TriggerWrite();
  ASSERT_TRUE(test_support::WaitFor([&] { return !recorder.events().empty(); }));
  ASSERT_EQ(recorder.events(), std::vector<std::string>{"sent 0"});
  ASSERT_TRUE(test_support::WaitFor([&] { return recorder.received().size() >= 5; }));
  EXPECT_EQ(recorder.received().substr(0, 5), "hello");
  client->CloseConn();
  // The second close is deliberate: it must add neither another report nor another closed event.
  client->CloseConn();
  ASSERT_TRUE(test_support::WaitFor([&] { return recorder.events().size() >= 3; }));
  context.ReleaseAsyncNetClient(client);
  // The recorder is declared after the context and so is destroyed first, which is why the context
  // is torn down while the recorder still exists. Reading the events afterwards also catches a
  // repeated close report that came late.
  context.__TearDown();
  const std::vector<std::string> events = recorder.events();
  EXPECT_EQ(events, (std::vector<std::string>{"sent 0", "report 0", "closed 70 1"}));
}

TEST_F(QuicSessionTest, AnAsynchronousClientWithoutAddressOrConnectionSaysSo) {
  NimboLiveNetClientContext context({});
  context.Initialize();
  AsyncRecorder no_address;
  NimboLiveAsyncNetClient* first = context.CreateAsyncNetClient(&no_address, true);
  // The text has no ip*port form, so no address is left to try and the client reports error -2
  // instead of connecting.
  first->ComplexConnect({"nonsense"});
  AsyncRecorder unconnected;
  NimboLiveAsyncNetClient* second = context.CreateAsyncNetClient(&unconnected, true);
  second->TriggerWrite();
  // Two writes without a connection still end in a single report and a single closed event.
  second->TriggerWrite();
  context.ReleaseAsyncNetClient(first);
  context.ReleaseAsyncNetClient(second);
  context.__TearDown();
  // The events are compared without waiting, which relies on __TearDown having delivered the
  // outstanding callbacks.
  EXPECT_EQ(no_address.events(), std::vector<std::string>{"error -2"});
  EXPECT_EQ(unconnected.events(), (std::vector<std::string>{"report 0", "closed -1 1"}));
}

// In each case the first line names kCubicBytes, and the tags then add lines of their own. kBYTE
// alone adds kCubic and together with kRENO gives kRenoBytes, kTBBR and kRENO add one line each,
// and kTLPR adds none.
TEST(QuicNimboConnectionDebugger, NamesTheCongestionControlOfTheOptions) {
  struct Case {
    QuicTagVector options;
    std::vector<std::string> lines;
  };
  const std::string prefix = "Using congestion control algorithm: ";
  for (const Case& c : {Case{{kTBBR, kRENO}, {"kCubicBytes.", "kBBR.", "kReno."}},
                        Case{{kRENO, kBYTE}, {"kCubicBytes.", "kRenoBytes."}},
                        Case{{kBYTE}, {"kCubicBytes.", "kCubic."}}, Case{{kTLPR}, {"kCubicBytes."}}}) {
    std::vector<std::string> lines;
    mistra::LogSetting::Initialize();
    mistra::LogSetting::SetLogCallback([&](const std::string& line, mistra::LogSetting::LogLevel) {
      // Keeps what follows the prefix without the last character of the line, so a line ending in
      // "kBBR." and a line break yields "kBBR.".
      const size_t at = line.find(prefix);
      if (at != std::string::npos)
        lines.push_back(line.substr(at + prefix.size(), line.size() - at - prefix.size() - 1));
    });
    ConnectProfile profile;
    QuicNimboConnectionDebugger(profile).OnSetFromConfig(InitializeQuicConfig(c.options));
    // The callback refers to the local vector, so it is removed before the vector goes out of
    // scope.
    mistra::LogSetting::SetLogCallback(nullptr);
    mistra::LogSetting::Terminate();
    EXPECT_EQ(lines, c.lines);
  }
  // The first letter of a tag sits in the lowest byte: T is 0x54, B is 0x42 and R is 0x52.
  EXPECT_EQ(kTBBR, 0x52424254u);
}

}  // namespace
}  // namespace nimbo
