/*
 * Drives a SignalTransport against a UDP server on loopback and watches its retries, source check,
 * error mapping and stop. The fixture makes, calls and destroys the transport on an owner thread,
 * while the test thread polls what FakeSignalServer and Recorder have gathered under their
 * mutexes.
 */
#include "rtc/webrtc/signal/signal_transport.h"

#include <gtest/gtest.h>

#include <mutex>

#include "platform/net/udp_socket.h"
#include "platform/task/thread.h"
#include "tests/service/test_service.h"
#include "tests/support/wait.h"

using namespace std::chrono_literals;
using skarn::CompactSdp;
namespace lw = mistra::lite_webrtc;

namespace {

// A signal server on loopback that records offers and answers as told, from its own port or from another.
class FakeSignalServer {
 public:
  FakeSignalServer() {
    thread_.PostAndWait([this] {
      // Port 0 lets the system choose, so tests don't collide on a fixed number.
      socket_.Bind({platform::net::IpAddress::Loopback(), 0});
      other_.Bind({platform::net::IpAddress::Loopback(), 0});
      socket_.ReceiveEach([this](platform::ByteView datagram, const platform::net::EndPoint& from) {
        const std::lock_guard lock(mutex_);
        received_.push_back(platform::ToString(datagram));
        // Each datagram gets one reply, sent back to its source, so every retry of the transport
        // fetches the reply set at that moment.
        if (!reply_.empty()) (reply_from_other_ ? other_ : socket_).SendTo(reply_, from);
      });
    });
  }
  ~FakeSignalServer() {
    thread_.PostAndWait([this] {
      socket_.Close();
      other_.Close();
    });
  }
  // Read without the lock: the constructor has waited for the bind.
  platform::net::EndPoint address() const { return socket_.local_address(); }
  void Reply(std::string bytes, bool from_other_port = false) {
    const std::lock_guard lock(mutex_);
    reply_ = std::move(bytes);
    reply_from_other_ = from_other_port;
  }
  std::vector<std::string> received() {
    const std::lock_guard lock(mutex_);
    return received_;
  }

 private:
  // Declared first, so it is destroyed after the sockets and the data its callback uses.
  platform::task::Thread thread_{"signal-server"};
  platform::net::UdpSocket socket_, other_;
  std::mutex mutex_;
  std::vector<std::string> received_;
  std::string reply_;
  bool reply_from_other_ = false;
};

// Callbacks come on the owner's thread and tests poll from their own, hence the mutex.
class Recorder : public skarn::SignalTransport::Client {
 public:
  void OnRecvAnswer(std::unique_ptr<CompactSdp> answer) override {
    const std::lock_guard lock(mutex);
    answers.push_back(std::move(answer));
  }
  void OnSignalError(lw::RtcError error) override {
    const std::lock_guard lock(mutex);
    errors.push_back(error);
    // Taken in the callback, so the polling delay isn't measured.
    error_time = platform::task::Now();
  }
  void OnStreamStopped() override {}
  size_t Count() {
    const std::lock_guard lock(mutex);
    return answers.size() + errors.size();
  }
  std::mutex mutex;
  std::vector<std::unique_ptr<CompactSdp>> answers;
  std::vector<lw::RtcError> errors;
  platform::task::TimePoint error_time{};
};

// An answer of the given result code, written by hand as a server would.
std::string Answer(uint16_t result, bool cut = false) {
  std::string bytes = std::string("\xFFSDP\0", 5) + char(result >> 8) + char(result) + char(0x21) + char(0x1F) +
                      char(0x40) + std::string("\x7F\0\0\x01", 4) + std::string(12, '\0') + std::string("\0\x07", 2) +
                      char(0x01);
  // Ufrag and password, then empty path, fingerprint and key. The cut at 40 leaves three of the
  // path length's four bytes, which reads as a format error.
  bytes += std::string("\0\x02uf\0\x02pw\0\0\0\0\0\0\0\0", 16) + std::string(16, '\0');
  return cut ? bytes.substr(0, 40) : bytes;
}

class SignalTransportTest : public testing::Test {
 protected:
  void SetUp() override {
    service.SetSetting("skarn_signal_http_port", 1);  // Nothing answers there: only the datagrams count.
    // Made on the owner thread, because the constructor takes the current runner as its owner.
    owner.PostAndWait([this] { transport = std::make_unique<skarn::SignalTransport>(&recorder); });
  }
  void TearDown() override {
    owner.PostAndWait([this] { transport.reset(); });
  }
  void SendOffer() {
    owner.PostAndWait([this] {
      transport->SendOffer(CompactSdp::CreateLocalCompactSdp("webrtc://a/b", 1, false, true, true), server.address(),
                           "a");
    });
  }

  service::TestService service;
  FakeSignalServer server;
  Recorder recorder;
  platform::task::Thread owner{"SKARN_WorkerThread"};
  std::unique_ptr<skarn::SignalTransport> transport;
};

}  // namespace

TEST_F(SignalTransportTest, NineDatagramsWithoutAnAnswerTimeOut) {
  const auto start = platform::task::Now();
  SendOffer();
  SendOffer();  // Refused while the first is out.
  ASSERT_TRUE(test_support::WaitFor([&] { return recorder.Count() > 0; }));
  EXPECT_EQ(recorder.errors, (std::vector{lw::kSendSdpOfferTimeout}));
  // The waits add up to 10 + 20 + ... + 2560 = 5110 ms; a timeout right after the ninth send would
  // come 2560 ms too soon.
  EXPECT_GE(recorder.error_time - start, 5110ms);
  // Still nine, so the refused offer sent nothing.
  EXPECT_EQ(server.received().size(), 9u);
  EXPECT_TRUE(CompactSdp::ProbeCompactSdp(mistra::CopyOnWriteBuffer(server.received()[0])));
}

TEST_F(SignalTransportTest, OnlyTheSignalServersAnswerCounts) {
  server.Reply(Answer(0), true);
  SendOffer();
  // The fourth datagram leaves about 70 ms in, which gives the earlier wrong-port replies time to
  // arrive and be dropped.
  ASSERT_TRUE(test_support::WaitFor([&] { return server.received().size() >= 4; }));
  EXPECT_EQ(recorder.Count(), 0u);
  // The next retry now fetches an answer from the right port.
  server.Reply(Answer(0));
  ASSERT_TRUE(test_support::WaitFor([&] { return recorder.Count() > 0; }));
  const std::lock_guard lock(recorder.mutex);
  ASSERT_EQ(recorder.answers.size(), 1u);
  EXPECT_EQ(recorder.answers[0]->ice_ufrag, "uf");
  EXPECT_TRUE(recorder.errors.empty());
}

TEST_F(SignalTransportTest, AnswersWithAnErrorEndTheOffer) {
  struct Case {
    std::string answer;
    lw::RtcError error;
  };
  for (const Case& c : {Case{Answer(104), lw::kStreamNotExisted}, Case{Answer(101), lw::kSdpAnswerWithError},
                        Case{Answer(0, true), lw::kSdpAnswerWithError}}) {
    // The transport is reused, which works because an error brings it back to idle. Errors left
    // from the last case would satisfy the wait at once.
    recorder.errors.clear();
    server.Reply(c.answer);
    SendOffer();
    ASSERT_TRUE(test_support::WaitFor([&] { return recorder.Count() > 0; }));
    EXPECT_EQ(recorder.errors, (std::vector{c.error}));
  }
}

TEST_F(SignalTransportTest, StopGoesOutThreeTimesAndOnce) {
  owner.PostAndWait([this] {
    transport->SendStopStreamSignal("127.0.0.1:uf:key", 9, server.address(), "a");
    // Dropped while the first stop is out, so sequence 10 doesn't reach the server.
    transport->SendStopStreamSignal("127.0.0.1:uf:key", 10, server.address(), "a");
  });
  ASSERT_TRUE(test_support::WaitFor([&] { return server.received().size() == 3; }));
  EXPECT_EQ(server.received()[0],
            std::string(reinterpret_cast<const char*>(CompactSdp::BuildStopStreamPacket("127.0.0.1:uf:key", 9).data()),
                        CompactSdp::BuildStopStreamPacket("127.0.0.1:uf:key", 9).size()));
  // Read on the owner's thread. The server sends no response, so the stop stays open.
  EXPECT_EQ(owner.runner()->Call([&] { return transport->state(); }), skarn::SignalTransport::State::kStopping);
}
