#include <dlfcn.h>
#include <sys/socket.h>

#include <deque>

#include "platform/task/main_runner.h"
#include "rtc/mistra_base/log/log_setting.h"
#include "rtc/mistra_base/socket/udp_async_channel.h"
#include "rtc/mistra_base/tests/support.h"

namespace {

// What this thread's next sends fail with; 0 lets one pass.
thread_local std::deque<int> send_errors;

}  // namespace

// On loopback a send neither waits nor fails, so the test program puts itself in front of the system's call.
extern "C" __attribute__((visibility("default"))) ssize_t sendto(int socket, const void* bytes, size_t size, int flags,
                                                                 const sockaddr* to, socklen_t to_size) {
  static const auto real = reinterpret_cast<decltype(&sendto)>(dlsym(RTLD_NEXT, "sendto"));
  if (!send_errors.empty()) {
    errno = send_errors.front();
    send_errors.pop_front();
    if (errno != 0) return -1;
  }
  return real(socket, bytes, size, flags, to, to_size);
}

namespace mistra::test {
namespace {

// A channel that talks to an echo server.
class UdpRecovery : public testing::Test, public UdpAsyncChannel::Client {
 protected:
  UdpRecovery() {
    server_.Bind({net::IpAddress::Loopback(), 0});
    server_.ReceiveEach(
        [this](platform::ByteView datagram, const net::EndPoint& from) { server_.SendTo(datagram, from); });
    channel_.Init({net::IpAddress::Loopback(), 0});
  }
  ~UdpRecovery() override { send_errors.clear(); }

  void OnPacketReceived(CopyOnWriteBuffer packet, const net::EndPoint&, task::TimePoint) override {
    echoed_ += AsText(packet);
  }
  void OnError() override { ADD_FAILURE(); }

  // One datagram for each letter.
  void Send(std::string_view letters) {
    for (const char letter : letters) channel_.SendTo(&letter, 1, server_.local_address());
  }

  std::string EchoesUpTo(char last) {
    task::RunMainTasksUntil([&] { return echoed_.ends_with(last); }, test_support::kPatience);
    return std::exchange(echoed_, {});
  }

  net::EndPoint LocalAddress() const {
    net::EndPoint address;
    channel_.GetLocalAddress(&address);
    return address;
  }

  task::TestClock clock_;
  net::UdpSocket server_;
  UdpAsyncChannel channel_{this};
  std::string echoed_;
};

TEST_F(UdpRecovery, DatagramsBehindAFullSocketLeaveInOrder) {
  send_errors = {EAGAIN, 0, 0, EAGAIN};
  Send("abcde");
  EXPECT_EQ(EchoesUpTo('e'), "abcde");
}

TEST_F(UdpRecovery, APassingErrorGetsOneMoreTry) {
  send_errors = {EHOSTUNREACH, 0, EHOSTUNREACH, EHOSTUNREACH};
  Send("abc");
  EXPECT_EQ(EchoesUpTo('c'), "ac");
}

TEST_F(UdpRecovery, AnErrorReplacesTheSocketAtMostEveryFourSeconds) {
  const auto fail_once = [this] {
    send_errors = {EMSGSIZE};
    Send("ab");
    EXPECT_EQ(EchoesUpTo('b'), "b");
  };
  const net::EndPoint first = LocalAddress();
  clock_.Advance(4s);
  fail_once();
  EXPECT_EQ(LocalAddress(), first);

  // The system may hand out the same port again, so the log tells of the new socket.
  clock_.Advance(1ms);
  testing::internal::CaptureStderr();
  LogSetting::SetConsoleLogEnabled(true);
  fail_once();
  fail_once();
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_THAT(log, HasSubstr("reset socket now!"));
  EXPECT_EQ(log.find("reset socket now!"), log.rfind("reset socket now!"));
}

}  // namespace
}  // namespace mistra::test
