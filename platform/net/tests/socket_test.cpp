/*
 * Drives the UDP, TCP and ICMP sockets over loopback, with socat as an independent peer in some
 * tests and a second socket of our own in others. Calls that take a completion go through Finish,
 * which runs main-runner tasks until the result is there; other waits use RunUntil on state that
 * the handlers change. TcpPair supplies both ends of one accepted connection. A test moves an end
 * into a Connection or Recorder when it needs queued sends, kept input or a close result.
 */
#include "platform/base/byte_io.h"
#include "platform/net/icmp_socket.h"
#include "platform/net/tests/net_fixture.h"
#include "platform/net/udp_socket.h"
#include "tests/support/process.h"

namespace platform::net {
namespace {

// The port that socat has chosen, from its log.
uint16_t AwaitListeningPort(const test_support::ChildProcess& socat) {
  // The port follows the marker directly, so stoi reads its digits and stops at the first
  // character after them. Only the log tells the port, because socat is started with port 0.
  const std::string marker = "listening on AF=2 127.0.0.1:";
  EXPECT_TRUE(test_support::WaitFor([&] { return socat.Errors().find(marker) != std::string::npos; }));
  const std::string log = socat.Errors();
  return std::stoi(log.substr(log.find(marker) + marker.size()));
}

TEST(Udp, TalksToSocat) {
  UdpSocket socket;
  ASSERT_EQ(socket.Bind(Loopback()), kOk);
  // socat sends what it reads and hands the answer to its output.
  const test_support::ChildProcess socat({"socat", "-t", "60", "-", "UDP4:" + socket.local_address().ToString()},
                                         {.input = "ping"});
  // Sixteen bytes leave room to spare, so a result of 4 is the datagram's own length and not the
  // buffer's.
  Bytes buffer(16);
  EndPoint from;
  ASSERT_EQ(Finish([&](Completion done) { return socket.RecvFrom(buffer, &from, std::move(done)); }), 4);
  EXPECT_EQ(AsText(ByteView(buffer).first(4)), "ping");
  // The receive has filled in `from`, which is the only way to learn the port socat sends from.
  EXPECT_EQ(socket.SendTo("pong", from), 4);
  EXPECT_TRUE(RunUntil([&] { return socat.Output() == "pong"; }));
}

TEST(Udp, ReportsErrors) {
  UdpSocket socket;
  // Bind is what opens the socket, so a send before it has nothing to go out on.
  EXPECT_EQ(socket.SendTo("x", Loopback(1)), kSocketNotConnected);
  ASSERT_EQ(socket.Bind(Loopback()), kOk);
  EXPECT_EQ(UdpSocket().Bind(socket.local_address()), kAddressInUse);
  // The 65536 bytes exceed the 65507 that one UDP datagram over IPv4 can carry (65535 less 20 for
  // the IP header and 8 for the UDP header).
  EXPECT_EQ(socket.SendTo(Bytes(UdpSocket::kMaxDatagramSize), Loopback(1)), kMessageTooBig);

  // Eight bytes meet a buffer of three. The receive must report an error instead of passing off
  // the first three as a whole datagram.
  socket.SendTo("too long", socket.local_address());
  Bytes buffer(3);
  EXPECT_EQ(Finish([&](Completion done) { return socket.RecvFrom(buffer, nullptr, std::move(done)); }), kMessageTooBig);
}

// The socket sends each datagram back to itself, so another is soon waiting and the receiving has
// no natural end. The task posted at the first datagram runs only if the socket gives the runner
// back between runs of reads. Once it has run, the handler destroys the socket that is calling it.
TEST(Udp, AFloodLeavesTheRunnerFreeAndAHandlerMayDestroyTheSocket) {
  auto socket = std::make_unique<UdpSocket>();
  ASSERT_EQ(socket->Bind(Loopback()), kOk);
  bool other_work_ran = false;
  int received = 0;
  socket->ReceiveEach([&](ByteView datagram, const EndPoint& from) {
    if (++received == 1) task::MainRunner()->Post([&] { other_work_ran = true; });
    socket->SendTo(datagram, from);
    if (other_work_ran) socket.reset();
  });
  socket->SendTo("again", socket->local_address());
  EXPECT_TRUE(RunUntil([&] { return !socket; }));
}

TEST(Tcp, FindsTheAddressThatAnswersAndTalksToSocat) {
  const test_support::ChildProcess socat({"socat", "-d", "-d", "TCP4-LISTEN:0,bind=127.0.0.1", "EXEC:cat"});
  const uint16_t port = AwaitListeningPort(socat);
  const EndPoint nobody{{127, 0, 0, 2}, port};
  auto socket = std::make_unique<TcpSocket>();
  // The same socket serves every attempt, so a failed Connect must leave it fit for the next one.
  const auto connect = [&](AddressList addresses) {
    return Finish([&](Completion done) { return socket->Connect(addresses, std::move(done)); });
  };
  EXPECT_EQ(connect({}), kAddressInvalid);
  EXPECT_EQ(connect({nobody}), kConnectionRefused);
  EXPECT_EQ(socket->Write("x", nullptr), kSocketNotConnected);
  ASSERT_EQ(connect({nobody, Loopback(port)}), kOk);
  EXPECT_EQ(socket->peer_address(), Loopback(port));

  Recorder client(std::move(socket));
  const std::string text = NumberedText(20'000);
  client.connection.Send(text);
  ASSERT_TRUE(RunUntil([&] { return client.received.size() >= text.size(); }));
  EXPECT_EQ(client.received, text);
}

// The listener lives only during SetUp; the accepted socket must go on working without it.
class TcpPair : public testing::Test {
 protected:
  void SetUp() override {
    TcpListener listener;
    ASSERT_EQ(listener.Listen(Loopback(), [&](std::unique_ptr<TcpSocket> accepted) { peer_ = std::move(accepted); }),
              kOk);
    socket_ = ConnectTo(listener.local_address().port);
    // Connect can succeed before the accept handler has had its turn on the runner, so the peer
    // needs a wait of its own.
    ASSERT_TRUE(RunUntil([&] { return peer_ != nullptr; }));
  }

  std::unique_ptr<TcpSocket> socket_;
  std::unique_ptr<TcpSocket> peer_;
};

TEST_F(TcpPair, SendsWaitForAStalledPeerAndCloseComesAfterThem) {
  Recorder sender(std::move(socket_));
  // The test rests on 16 MiB being more than the kernel buffers for a peer that is not reading.
  // What is left over must still be queued when CloseAfterSending has been called.
  const std::string text = NumberedText(16 << 20);
  sender.connection.Send(text);
  sender.connection.Send("end");
  sender.connection.CloseAfterSending();
  EXPECT_GT(sender.connection.queued_bytes(), 0u);

  Recorder receiver(std::move(peer_));
  ASSERT_TRUE(receiver.AwaitClose() && sender.AwaitClose());
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing two texts of 16 MiB.
  EXPECT_TRUE(receiver.received == text + "end");
  EXPECT_EQ(receiver.closed, kConnectionClosed);
  EXPECT_EQ(sender.closed, kOk);
}

TEST_F(TcpPair, AResetIsAnErrorAndNoSignal) {
  EXPECT_TRUE(socket_->IsConnectedAndIdle());
  peer_->Abort();
  ASSERT_TRUE(RunUntil([&] { return !socket_->IsConnected(); }));
  // Writing to a reset socket can raise SIGPIPE, which would end the test program; here the
  // failure must arrive as a result.
  EXPECT_EQ(socket_->Write("x", nullptr), kConnectionReset);
}

TEST_F(TcpPair, UnconsumedBytesAreKeptUpToALimit) {
  std::vector<std::string> lines;
  std::optional<int> closed;
  // Returns the number of bytes used up, newline included; 0 keeps them all until more arrive.
  // "one\ntwo\nth" gives 4, 4 and 0, and the kept "th" then joins "ree\n" to make "three".
  const auto take_line = [&](ByteView bytes) -> size_t {
    const size_t end = AsText(bytes).find('\n');
    if (end == std::string_view::npos) return 0;
    lines.push_back(ToString(bytes.first(end)));
    return end + 1;
  };
  Connection reader(std::move(socket_), {take_line, [&](int result) { closed = result; }}, 1000);
  peer_->Write("one\ntwo\nth", nullptr);
  ASSERT_TRUE(RunUntil([&] { return lines.size() == 2; }));
  // The 1001 bytes after the newline hold no line end, and so pass the limit of 1000 given to the
  // Connection.
  peer_->Write("ree\n" + std::string(1001, 'x'), nullptr);
  ASSERT_TRUE(RunUntil([&] { return closed.has_value(); }));
  EXPECT_THAT(lines, testing::ElementsAre("one", "two", "three"));
  EXPECT_EQ(closed, kMessageTooBig);
}

// The data handler claims one byte of thirteen, so a connection that carried on would call it
// again with the rest. Both handlers count in `calls`, and the writer's close shows that the
// reader's socket is gone.
TEST_F(TcpPair, NothingIsCalledOnceAHandlerHasDestroyedTheConnection) {
  std::unique_ptr<Connection> reader;
  int calls = 0;
  const auto destroy = [&](ByteView) {
    ++calls;
    reader.reset();
    return 1;
  };
  reader = std::make_unique<Connection>(std::move(socket_), Connection::Handlers{destroy, [&](int) { ++calls; }});
  Recorder writer(std::move(peer_));
  writer.connection.Send("several bytes");
  ASSERT_TRUE(writer.AwaitClose());
  EXPECT_EQ(calls, 1);
}

TEST(Icmp, ChecksumOfTheExampleInRfc1071) {
  // The words 0001, f203, f4f5 and f6f7 add up to 2ddf0; folding the carry gives ddf2, whose
  // complement is 220d.
  EXPECT_EQ(InternetChecksum(Bytes{0x00, 0x01, 0xf2, 0x03, 0xf4, 0xf5, 0xf6, 0xf7}), 0x220d);
}

TEST(Icmp, LoopbackAnswersAnEchoWhereTheUserMayPing) {
  IcmpSocket socket;
  const int opened = socket.Open();
  // Whether a user may ping depends on the system, so a refusal passes too. The send must then
  // fail and the loop below is skipped.
  ASSERT_THAT(opened, testing::AnyOf(kOk, kAccessDenied));
  // Builds the message twice: first with a zero checksum to sum over, then with the result in
  // place. The payload "odd" makes it 11 bytes long, so the checksum also has to cope with a last
  // byte that has no partner.
  const auto echo = [](uint8_t type) {
    const auto with = [&](uint16_t sum) {
      return ByteWriter().U8(type).U8(0).U16(sum).U32(0x1234'0001).Put("odd").Take();
    };
    return with(InternetChecksum(with(0)));
  };
  constexpr uint8_t kRequest = 8, kReply = 0;
  constexpr int kIpHeaderSize = 20;
  const int sent = socket.SendTo(echo(kRequest), IpAddress::Loopback());
  ASSERT_EQ(sent, opened == kOk ? std::ssize(echo(kRequest)) : int{kSocketNotConnected});

  // A raw socket also sees the request, and other programs' messages.
  Bytes buffer(2048);
  IpAddress from;
  // Reads on until a loopback message equals the expected reply byte for byte, its checksum
  // included. The 20 bytes skipped are an IPv4 header without options.
  for (bool answered = opened != kOk; !answered;) {
    const int size = Finish([&](Completion done) { return socket.RecvFrom(buffer, &from, std::move(done)); });
    ASSERT_GT(size, kIpHeaderSize);
    answered = from.IsLoopback() && Bytes(&buffer[kIpHeaderSize], &buffer[size]) == echo(kReply);
  }
}

}  // namespace
}  // namespace platform::net
