/*
 * Tests the socket factory and the QUIC socket, the latter against a local QUIC front that
 * forwards to a TCP echo server. Log output is captured for as long as a LogLines object lives, so
 * that tests can check which warnings and errors were written.
 */
#include <gtest/gtest.h>

#include <thread>

#include "rtc/mistra_base/log/log_setting.h"
#include "rtc/mistra_base/socket/tcp_sync_socket.h"
#include "rtc/quic/tests/tcp_echo.h"
#include "rtc/sdk/live/common/net/socket/quic_sync_socket.h"
#include "rtc/sdk/live/common/net/socket/sync_socket_factory.h"
#include "tests/service/quic/quic_front.h"
#include "tests/service/test_service.h"

namespace mistra {
namespace {

// The lines logged while it lives.
class LogLines {
 public:
  LogLines() {
    LogSetting::Initialize();
    // The callback holds this object's address, so the destructor has to remove it before the
    // members go away.
    LogSetting::SetLogCallback([this](const std::string& line, LogSetting::LogLevel) {
      const std::lock_guard lock(mutex_);
      // Lines are joined without a separator, under the lock, as logging may happen on other
      // threads.
      lines_ += line;
    });
  }
  ~LogLines() {
    LogSetting::SetLogCallback(nullptr);
    LogSetting::Terminate();
  }
  bool Contains(const std::string& text) const {
    const std::lock_guard lock(mutex_);
    return lines_.find(text) != std::string::npos;
  }

 private:
  mutable std::mutex mutex_;
  std::string lines_;
};

TEST(SyncSocketFactory, MakesTheTransportsThatTheBuildCarries) {
  struct Case {
    int type;
    bool made;
    const char* logged;
  };
  for (const Case& c :
       {Case{0, true, nullptr}, Case{1, true, nullptr}, Case{2, false, "srt not Packed"}, Case{7, false, nullptr}}) {
    // A fresh capture for each case keeps a warning from an earlier case from satisfying this one.
    LogLines log;
    const auto socket = SyncSocketFactory::CreateSyncSocket(c.type);
    EXPECT_EQ(socket != nullptr, c.made) << c.type;
    if (c.logged) {
      EXPECT_TRUE(log.Contains(c.logged)) << c.type;
    }
    EXPECT_FALSE(log.Contains("quic not Packed"));
  }
  EXPECT_NE(dynamic_cast<TcpSyncSocket*>(SyncSocketFactory::CreateSyncSocket(0).get()), nullptr);
  EXPECT_NE(dynamic_cast<QuicSyncSocket*>(SyncSocketFactory::CreateSyncSocket(1).get()), nullptr);
}

TEST(QuicSyncSocket, ChangesOnlyTheTimeOutsThatAreGiven) {
  QuicSyncSocket socket;
  // A negative value leaves that limit alone: connect stays at 2000 and send at 3500, while
  // receive becomes 5000.
  socket.SetTimeout(-1, 5000, -1);
  EXPECT_EQ(socket.connect_timeout_ms(), 2000);
  EXPECT_EQ(socket.receive_timeout_ms(), 5000);
  EXPECT_EQ(socket.send_timeout_ms(), 3500);
}

TEST(QuicSyncSocket, RefusesReadsAndWritesBeforeConnecting) {
  LogLines log;
  QuicSyncSocket socket;
  char byte = 0;
  EXPECT_EQ(socket.Read(&byte, 1), -1);
  EXPECT_EQ(socket.Write(&byte, 1), -1);
  EXPECT_TRUE(log.Contains("quic is not connected"));
  EXPECT_FALSE(socket.IsConnected());
  EXPECT_EQ(socket.GetSocketDescriptor(), -1);
}

TEST(QuicSyncSocket, CarriesAStreamAndClosesOnce) {
  service::TestService service;
  auto& front = service.Use<service::QuicFront>();
  nimbo::testing::TcpEcho echo;
  front.SetTarget(echo.port());
  QuicSyncSocket socket;
  ASSERT_TRUE(socket.Connect("127.0.0.1", front.port()));
  EXPECT_TRUE(socket.IsConnected());
  EXPECT_EQ(socket.GetSocketDescriptor(), -1);
  EXPECT_EQ(socket.Write("ping", 4), 4);
  char buffer[4];
  int got = 0;
  // A stream read may return fewer bytes than asked for, for example 1 and then 3, so the loop
  // gathers until it has four.
  while (got < 4) {
    const int result = socket.Read(buffer + got, 4 - got);
    ASSERT_GT(result, 0);
    got += result;
  }
  EXPECT_EQ(std::string(buffer, 4), "ping");
  // Starting from -7 proves that both values are written, since an untouched one would fail the
  // checks for at least zero.
  int speed = -7;
  int in_flight = -7;
  socket.GetNetSpeedAndBytesInflight(&speed, &in_flight);
  EXPECT_GE(speed, 0);
  EXPECT_GE(in_flight, 0);

  // A reader blocked on another thread is freed by the close.
  std::thread reader([&] { EXPECT_EQ(socket.Read(buffer, 4), -1); });
  // Gives the reader time to block in the client; if Close came first, Read would return -1 from
  // its flag check and the wake-up would go untested.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  socket.Close();
  reader.join();
  // The flag is already down, so this second call does nothing.
  socket.Close();
  EXPECT_FALSE(socket.IsConnected());
  uint64_t connection = 0;
  uint32_t stream = 0;
  int reason = 0;
  socket.GetLastErrorInfo(&connection, &stream, &reason);
  // The close reason is still readable after Close, because the client lives as long as the
  // socket.
  EXPECT_EQ(reason, 70);
}

TEST(QuicSyncSocket, ReportsAFailedConnect) {
  service::TestService service;
  auto& front = service.Use<service::QuicFront>();
  // The certificate is for a name other than the host being connected to, which makes the connect
  // fail.
  front.PresentCertificateFor("other.quillon.test");
  LogLines log;
  QuicSyncSocket socket;
  EXPECT_FALSE(socket.Connect("127.0.0.1", front.port()));
  EXPECT_FALSE(socket.IsConnected());
  EXPECT_TRUE(log.Contains("quic error, connection_id = "));
}

}  // namespace
}  // namespace mistra
