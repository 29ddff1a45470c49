/*
 * Drives an IceTransport against a real loopback UDP socket while a test clock supplies the time,
 * and checks the states, errors and packets it hands out. A test calls Start, reads the STUN
 * request from the socket and feeds its reply straight into OnPacketReceived instead of sending it
 * back. Moving the clock brings on the next ping, so the usual order is advance, read, answer,
 * advance again. Recorder keeps what the transport reports, for the checks that follow.
 */
#include "rtc/webrtc/ice/ice_transport.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/task/test_clock.h"

using namespace std::chrono_literals;
using platform::rtp::StunMessage;
namespace lw = mistra::lite_webrtc;

namespace {

// The server's side of the path: a socket whose datagrams the test reads at once.
class FakeServer {
 public:
  FakeServer() {
    socket_ = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    // The bind above used port 0, which lets the system pick a free port; this call reads back
    // which one it picked.
    getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    // This limit runs on real time, not on the test clock: a request that never comes ends in an
    // empty datagram after five seconds instead of a hang.
    const timeval limit{5, 0};
    setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  }
  ~FakeServer() { close(socket_); }

  platform::net::EndPoint address() const { return {platform::net::IpAddress::Loopback(), port_}; }
  std::vector<uint8_t> Receive() {
    std::vector<uint8_t> datagram(2048);
    const ssize_t size = recv(socket_, datagram.data(), datagram.size(), 0);
    datagram.resize(size > 0 ? static_cast<size_t>(size) : 0);
    return datagram;
  }

 private:
  int socket_ = -1;
  uint16_t port_ = 0;
};

// Plays both parties the transport reports to, its client and its packet router, which is why the
// fixture passes it to the constructor twice.
class Recorder : public lw::IceTransport::Client, public platform::rtp::PacketRouter {
 public:
  void OnTransportStateChanged(lw::TransportState state) override { states.push_back(state); }
  void OnError(lw::RtcError error) override { errors.push_back(error); }
  void OnPacketReceived(std::span<const uint8_t> packet, platform::task::TimePoint) override {
    routed.emplace_back(packet.begin(), packet.end());
  }
  std::vector<lw::TransportState> states;
  std::vector<lw::RtcError> errors;
  std::vector<std::vector<uint8_t>> routed;
};

class IceTransportTest : public testing::Test {
 protected:
  platform::rtp::IceCandidate Candidate() {
    platform::rtp::IceCandidate candidate;
    candidate.address = server.address();
    candidate.username = "serverufrag";
    candidate.password = "server password";
    return candidate;
  }
  // Reads the next request and answers it as the server would.
  StunMessage NextRequest() {
    const std::vector<uint8_t> bytes = server.Receive();
    EXPECT_TRUE(StunMessage::ValidateIntegrity(bytes, "server password"));
    EXPECT_TRUE(StunMessage::ValidateFingerprint(bytes));
    // Bytes that do not parse become an empty message, so the test goes on and its own checks show
    // the mismatch.
    return StunMessage::Parse(bytes).value_or(StunMessage());
  }
  // Replies under the request's transaction id, by which STUN pairs a response with its request.
  // Code 0 adds no error attribute, and -1 builds the message anew without one, which gives an
  // error response that lacks its code.
  void Answer(const StunMessage& request, uint16_t type = StunMessage::kBindingResponse, int code = 0) {
    StunMessage response(type, request.transaction_id());
    if (code != 0) response.AddErrorCode(code, "reason");
    if (code == -1) response = StunMessage(type, request.transaction_id());
    Deliver(response.Write("server password", true));
  }
  // Without an explicit sender the datagram appears to come from the candidate's own address.
  void Deliver(const std::vector<uint8_t>& bytes, std::optional<platform::net::EndPoint> from = std::nullopt) {
    ice->OnPacketReceived(mistra::CopyOnWriteBuffer(bytes.data(), bytes.size()), from.value_or(server.address()),
                          platform::task::Now());
  }
  // Pings once a second without answering, until the state comes.
  platform::task::Duration SilenceUntil(lw::TransportState state) {
    const auto start = platform::task::Now();
    // Reads the last recorded state, so Start must have reported one before. The 60 seconds of
    // test time end the loop if the wanted state never comes.
    while (recorder.states.back() != state && platform::task::Now() - start < 60s) {
      clock.Advance(1s);
      // Takes one datagram off the socket per step, so that unanswered requests do not pile up in
      // front of the ones a test wants to read later.
      server.Receive();
    }
    return platform::task::Now() - start;
  }

  // The order of these members matters: the clock exists before the transport is made, Candidate()
  // reads the server's port while ice is being initialised, and ice, declared last, is destroyed
  // before the recorder it points to.
  platform::task::TestClock clock;
  FakeServer server;
  Recorder recorder;
  std::unique_ptr<lw::IceTransport> ice =
      std::make_unique<lw::IceTransport>(&recorder, &recorder, "clientufrag", Candidate());
};

}  // namespace

TEST_F(IceTransportTest, RequestsNominateInTheControllingRoleAndAnAnswerConnects) {
  ice->Start();
  EXPECT_EQ(recorder.states, (std::vector{lw::kConnecting}));
  const StunMessage request = NextRequest();
  EXPECT_EQ(request.type(), StunMessage::kBindingRequest);
  // ICE puts the receiver's fragment first and the sender's second.
  EXPECT_EQ(request.FindString(StunMessage::kUsername), "serverufrag:clientufrag");
  EXPECT_TRUE(request.Find(StunMessage::kIceControlling));
  EXPECT_TRUE(request.Find(StunMessage::kUseCandidate));
  clock.Advance(30ms);
  Answer(request);
  EXPECT_EQ(ice->write_state(), lw::IceTransport::kWritable);
  EXPECT_EQ(ice->rtt(), 30);
  clock.Advance(1s);
  // The write state was already checked right after the answer; the state reported to the client
  // is checked a second later, after the transport has had a tick to publish it.
  EXPECT_EQ(recorder.states.back(), lw::kConnected);

  // Silent from now on: unreliable after five unanswered pings over five seconds, timed out after ten, which the
  // transport reports at that ping, and dead after thirty.
  const auto disconnected = SilenceUntil(lw::kDisconnected);
  EXPECT_EQ(ice->write_state(), lw::IceTransport::kWriteTimeout);
  EXPECT_GE(disconnected, 10s);
  EXPECT_LE(disconnected, 11s);
  const auto failed = SilenceUntil(lw::kFailed);
  // The second wait starts where the first ended, so the two are added to count from the start of
  // the silence: 10 s and then 20 s make 30 s.
  EXPECT_GE(disconnected + failed, 30s);
  EXPECT_LE(disconnected + failed, 32s);
  // A path that answers again comes back.
  server.Receive();
  clock.Advance(1s);
  Answer(NextRequest());
  clock.Advance(1s);
  // One answer after a failure leads back to connecting; the client sees connected after the next
  // one.
  EXPECT_EQ(recorder.states.back(), lw::kConnecting);
  Answer(NextRequest());
  clock.Advance(1s);
  EXPECT_EQ(recorder.states.back(), lw::kConnected);
}

TEST_F(IceTransportTest, AServerThatNeverAnswersFailsAfterTenSeconds) {
  ice->Start();
  server.Receive();
  const auto failed = SilenceUntil(lw::kFailed);
  // The clock moves in whole seconds, so more than 10 and at most 11 means the eleventh step.
  EXPECT_GT(failed, 10s);
  EXPECT_LE(failed, 11s);
  // A path that has never worked goes from connecting straight to failed, with no disconnected
  // state in between.
  EXPECT_EQ(recorder.states, (std::vector{lw::kConnecting, lw::kFailed}));
}

TEST_F(IceTransportTest, ErrorResponsesAndForeignDatagrams) {
  struct Case {
    int code;
    bool reported;
  };
  ice->Start();
  StunMessage request = NextRequest();
  // An error response with code 401 leaves the client uninformed, while 487 and a response without
  // a code each reach OnError.
  for (const Case c : {Case{401, false}, Case{487, true}, Case{-1, true}}) {
    recorder.errors.clear();
    Answer(request, StunMessage::kBindingErrorResponse, c.code);
    EXPECT_EQ(!recorder.errors.empty(), c.reported) << c.code;
    clock.Advance(1s);
    request = NextRequest();
  }

  ice->GetStats();  // Zeroes what the responses counted.
  const std::vector<uint8_t> media = {0x80, 96, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1};
  platform::net::EndPoint other_port = server.address();
  ++other_port.port;
  Deliver(media, other_port);  // Not from the candidate: not even counted.
  EXPECT_TRUE(recorder.routed.empty());
  EXPECT_EQ(ice->GetStats().first, 0u);
  Deliver(media);
  std::vector<uint8_t> stun_and_more = StunMessage(StunMessage::kBindingResponse, "x").Write(std::nullopt, false);
  stun_and_more.push_back(0);
  Deliver(stun_and_more);  // A STUN message with bytes after it is not STUN.
  EXPECT_EQ(recorder.routed.size(), 2u);
  EXPECT_EQ(ice->GetStats().first, media.size() + stun_and_more.size());
  // Reading the statistics starts a new count, so a second read with no traffic in between gives
  // zero.
  EXPECT_EQ(ice->GetStats().first, 0u);
}
