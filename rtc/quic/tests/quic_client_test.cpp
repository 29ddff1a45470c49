/*
 * Runs the blocking QUIC client end to end over loopback: client, QuicFront, and a TCP echo or
 * greeter behind it as the target. The tests first point the front at that target, then connect
 * and exchange bytes, and check what arrives, the result codes and the statistics report. Link
 * conditions set on the front add loss, delay or a rate limit per direction. Several tests call
 * one client from two threads, and these must be joined before the client is released.
 */
#include <gtest/gtest.h>

#include <random>
#include <thread>

#include "rtc/quic/nimbo/live/nimbo_live_net_client_context.h"
#include "rtc/quic/tests/tcp_echo.h"
#include "tests/service/quic/quic_front.h"
#include "tests/service/test_service.h"

namespace nimbo {
namespace {

constexpr int kTimeoutMs = 10000;

class QuicClientTest : public ::testing::Test {
 protected:
  // front_ refers to an object obtained from service_, so service_ must stay declared first to be
  // constructed first.
  QuicClientTest() : front_(service_.Use<service::QuicFront>()) {}

  // A context and one BBR client, as the QUIC socket makes them.
  struct Client {
    explicit Client(NimboLiveNetClientContext::Params params = {}) : context(params) {
      context.Initialize();
      client = context.CreateSyncNetClient(true);
    }
    // Runs before the members are destroyed, so the context is still there to take its client
    // back.
    ~Client() { context.ReleaseSyncNetClient(client); }
    NimboLiveNetClientContext context;
    NimboLiveSyncNetClient* client = nullptr;
  };

  int Connect(Client& client) { return client.client->Connect("127.0.0.1", front_.port(), kTimeoutMs); }

  service::TestService service_;
  service::QuicFront& front_;
};

// The seed fixes the bytes, so a failure can be repeated with the same payload.
std::string RandomBytes(size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  return bytes;
}

// Writes everything on one thread and reads it back on another, as the RTMP channel does.
std::string EchoThrough(NimboLiveSyncNetClient& client, const std::string& payload, size_t write_size) {
  std::string received;
  // Reading has to go on during the writes: an echo nobody collects would fill the windows and
  // could stall the writer.
  std::thread reader([&] {
    std::vector<char> buffer(32 * 1024);
    while (received.size() < payload.size()) {
      const int got = client.Recv(buffer.data(), static_cast<int>(buffer.size()), kTimeoutMs);
      // An error, a time-out or a close ends the reading early; the caller then sees a short
      // result instead of a hang.
      if (got <= 0) return;
      received.append(buffer.data(), static_cast<size_t>(got));
    }
  });
  for (size_t offset = 0; offset < payload.size(); offset += write_size) {
    // The last piece may be shorter: 3 MiB in writes of 60,000 makes 52 full ones and one of
    // 25,728.
    const int length = static_cast<int>(std::min(write_size, payload.size() - offset));
    if (client.Write(payload.data() + offset, length, kTimeoutMs) != length) break;
  }
  reader.join();
  return received;
}

TEST_F(QuicClientTest, CarriesBytesBothWaysThroughTheFront) {
  testing::TcpEcho echo;
  front_.SetTarget(echo.port());
  Client client;
  ASSERT_EQ(Connect(client), 0);
  const std::string payload = RandomBytes(3 << 20, 7);
  // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of random bytes.
  EXPECT_TRUE(EchoThrough(*client.client, payload, 60000) == payload);

  EXPECT_GT(client.client->EstimateBandWidth(), 0);

  // The session's counts reach the client's profile when the connection closes.
  client.client->CloseConn();
  std::map<std::string, std::string> report;
  client.client->GetStatisticInfo(report);
  EXPECT_EQ(report["conn_errcode"], "0");
  // The same value as the factory's kConnectionCancelled: the close came from this side.
  EXPECT_EQ(report["conn_close_reason"], "70");
  EXPECT_NE(report["conn_close_time"], "0");
  EXPECT_NE(report["total_packets_nums"], "0");
  EXPECT_EQ(report["data_pending_nums"], "1");
  EXPECT_EQ(report["host"], service::QuicFront::kName);
  EXPECT_EQ(report["ip"], "127.0.0.1");
  EXPECT_EQ(report["quic_version"], "1");
}

TEST_F(QuicClientTest, KeepsEveryByteAtFivePercentLoss) {
  testing::TcpEcho echo;
  front_.SetTarget(echo.port());
  service::LinkConditions lossy;
  lossy.loss = 0.05;
  lossy.delay = std::chrono::milliseconds(10);
  // Both directions lose packets, so data and acknowledgements are hit alike, and the two delays
  // add 20 ms to a round trip.
  front_.to_front().Set(lossy);
  front_.to_client().Set(lossy);
  Client client;
  ASSERT_EQ(Connect(client), 0);
  const std::string payload = RandomBytes(1 << 20, 9);
  EXPECT_TRUE(EchoThrough(*client.client, payload, 4096) == payload);
}

TEST_F(QuicClientTest, ACertificateForAnotherNameFailsWithProofInvalid) {
  testing::TcpEcho echo;
  front_.SetTarget(echo.port());
  front_.PresentCertificateFor("other.quillon.test");
  Client client;
  EXPECT_EQ(Connect(client), 42);
  char byte = 0;
  // After the failed connect a write is refused with -1.
  EXPECT_EQ(client.client->Write(&byte, 1, 100), -1);
}

TEST_F(QuicClientTest, AThrottledLinkBlocksTheWriterAndShowsInTheEstimate) {
  testing::TcpEcho echo;
  front_.SetTarget(echo.port());
  Client client;
  ASSERT_EQ(Connect(client), 0);
  // Set after the connect, so the handshake is not slowed down. At 2 Mbit/s, 200 ms of queue come
  // to 50,000 bytes.
  service::LinkConditions throttled;
  throttled.bits_per_second = 2'000'000;
  throttled.queue_limit = std::chrono::milliseconds(200);
  front_.to_front().Set(throttled);
  // Nobody reads the echo, so only the link and the windows decide how fast the writer may go.
  const std::string chunk = RandomBytes(64 * 1024, 3);
  const auto start = std::chrono::steady_clock::now();
  size_t written = 0;
  // 2 MiB in chunks of 64 KiB is exactly 32 writes, so the total can be compared for equality.
  while (written < (2u << 20)) {
    if (client.client->Write(chunk.data(), static_cast<int>(chunk.size()), 30000) != static_cast<int>(chunk.size())) {
      break;
    }
    written += chunk.size();
  }
  // 2 MiB are about 16.8 Mbit, or 8.4 s at the link's rate. The limit of 4 s below leaves room for
  // data still buffered when the last write returns.
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(written, 2u << 20);
  // 16 Mbit at 2 Mbit/s: the writer waited for the link instead of filling memory.
  EXPECT_GT(seconds, 4.0);
  // Counted in bytes per second: the link carries 250,000, and the upper bound below is four times
  // that, 1,000,000.
  const int64_t estimate = client.client->EstimateBandWidth();
  EXPECT_GT(estimate, 0);
  // Acknowledgements that a starved network thread takes in at once make short spans look faster than the link; an
  // unthrottled loopback is estimated at well over a hundred times this.
  EXPECT_LT(estimate, 2'000'000 / 8 * 4);
  EXPECT_GT(client.client->BytesInFlight(), 0);
  // A close that the throttled link lost would leave the front waiting for its idle time-out.
  front_.to_front().Set({});
  client.client->CloseConn();
}

TEST_F(QuicClientTest, ReturnsWhatArrivedBeforeThePeerClosed) {
  testing::TcpEcho greeter("hello from the server");
  front_.SetTarget(greeter.port());
  Client client;
  ASSERT_EQ(Connect(client), 0);
  // Opening the stream takes a first write.
  ASSERT_EQ(client.client->Write("x", 1, kTimeoutMs), 1);
  // Wait for the peer's close, then read what came before it.
  std::map<std::string, std::string> report;
  // Waits up to 500 x 20 ms = 10 s; a close time of "0" means the connection has not closed yet.
  for (int i = 0; i < 500; ++i) {
    client.client->GetStatisticInfo(report);
    if (report["conn_close_time"] != "0") break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_NE(report["conn_close_time"], "0");
  char buffer[64] = {};
  const int got = client.client->Recv(buffer, sizeof buffer, kTimeoutMs);
  // The max keeps a result of -1 from turning into a huge string length. The greeting must survive
  // the close, and the next Recv reports the end.
  EXPECT_EQ(std::string(buffer, std::max(got, 0)), "hello from the server");
  EXPECT_EQ(client.client->Recv(buffer, sizeof buffer, kTimeoutMs), -1);
  uint64_t connection = 0;
  uint32_t stream = 0;
  int reason = 0;
  client.client->GetErrorNo(connection, stream, reason);
  EXPECT_EQ(reason, static_cast<int>(service::QuicFront::kUpstreamClosed));
  EXPECT_EQ(report["lastest_update_rtt"], report["conn_errcode"]);
}

TEST_F(QuicClientTest, RefusesAddressListsWithoutAUsableEntry) {
  Client client;
  EXPECT_EQ(client.client->ComplexConnect({}, 100), -2);
  // None of the entries has text on both sides of a '*': the first has no '*', the second nothing
  // before it, the third nothing after.
  EXPECT_EQ(client.client->ComplexConnect({"127.0.0.1", "*443", "127.0.0.1*"}, 100), -2);
}

TEST_F(QuicClientTest, CloseReleasesABlockedReaderAndClosesTheConnection) {
  testing::TcpEcho echo;
  front_.SetTarget(echo.port());
  Client client;
  ASSERT_EQ(Connect(client), 0);
  // Starts at 1 so that the -1 checked below can come only from the reader's Recv.
  std::atomic<int> read_result = 1;
  std::thread reader([&] {
    char byte;
    read_result = client.client->Recv(&byte, 1, 60000);
  });
  // Gives the reader time to block inside Recv. Its own time-out is 60 s, so the close is what
  // should wake it.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  client.client->CloseConn();
  reader.join();
  EXPECT_EQ(read_result, -1);
  uint64_t connection = 0;
  uint32_t stream = 0;
  int reason = 0;
  client.client->GetErrorNo(connection, stream, reason);
  EXPECT_EQ(reason, 70);
}

TEST_F(QuicClientTest, StartAndStopUnderTraffic) {
  testing::TcpEcho echo;
  front_.SetTarget(echo.port());
  for (int round = 0; round < 3; ++round) {
    auto client = std::make_unique<Client>();
    ASSERT_EQ(Connect(*client), 0);
    std::atomic<bool> stop = false;
    std::thread writer([&] {
      const std::string chunk = RandomBytes(16 * 1024, 5);
      while (!stop && client->client->Write(chunk.data(), static_cast<int>(chunk.size()), 1000) > 0) {
      }
    });
    std::thread reader([&] {
      std::vector<char> buffer(16 * 1024);
      // Ends on an error, a close or a second without data.
      while (client->client->Recv(buffer.data(), static_cast<int>(buffer.size()), 1000) > 0) {
      }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    stop = true;
    // Closes while both threads may be inside a call; the close, the flag or their time-outs of
    // one second let them end.
    client->client->CloseConn();
    writer.join();
    reader.join();
    // Comes after the joins because both threads use the client through this pointer.
    client.reset();
  }
}

}  // namespace
}  // namespace nimbo
