/*
 * Runs the TLS and SOCKS5 client streams over loopback TCP, against the test service's web server
 * and proxy, and against servers that send fixed bytes where the reply must be wrong or exact.
 * Streams nest, each owning the one beneath, and each layer must finish its handshake before the
 * next one starts. Once shaken, a stream can go into a Recorder, which collects what arrives. The
 * last test sends datagrams through the proxy's relay.
 */
#include <sys/socket.h>

#include "platform/net/socks5.h"
#include "platform/net/tests/net_fixture.h"
#include "platform/net/tls_stream.h"
#include "platform/net/udp_socket.h"
#include "tests/service/core/socks5_proxy.h"
#include "tests/service/test_service.h"

namespace platform::net {
namespace {

using namespace std::string_literals;
using testing::ElementsAre;

int Shake(auto& stream) {
  return Finish([&](Completion done) { return stream.Handshake(std::move(done)); });
}

// A server that says its piece and stops sending.
service::Listener Saying(std::string bytes) {
  // Takes a copy of `bytes`, since the listener calls this after Saying has returned.
  return service::Listener([bytes](service::Connection& client) {
    client.Write(bytes);
    // Ending only the sending side lets the client read the bytes and then the end. Reading on
    // until the client leaves avoids closing with unread input, which would make TCP send a reset
    // and could cost the client those bytes.
    shutdown(client.descriptor(), SHUT_WR);
    while (client.ReadSome()) {
    }
  });
}

class StreamTest : public testing::Test {
 protected:
  // Each call creates a new TlsStream, which reads the settings anew, so a changed `ca_file`
  // counts from the next call on.
  int ShakeTls(const std::string& host) {
    TlsStream tls(ConnectTo(web_port_), host);
    return Shake(tls);
  }
  int ShakeSocks(const std::string& username, const std::string& password, uint16_t port) {
    Socks5Stream socks(ConnectTo(proxy_.port()), "127.0.0.1", port);
    socks.SetCredentials(username, password);
    return Shake(socks);
  }

  // Must stay first: the two members below are initialised from it.
  service::TestService service_;
  service::Socks5Proxy& proxy_ = service_.Use<service::Socks5Proxy>();
  const uint16_t web_port_ = service_.http().port();
};

TEST_F(StreamTest, TlsOverSocksCarriesMuchBothWays) {
  service_.http().Route("a.test", "/echo",
                        [](const auto& request) { return service::Response::Status(200, request.body); });
  proxy_.RequireLogin("me", "secret");
  auto socks = std::make_unique<Socks5Stream>(ConnectTo(proxy_.port()), "a.test", web_port_);
  ASSERT_TRUE(socks->SetCredentials("me", "secret"));
  ASSERT_EQ(Shake(*socks), kOk);
  auto tls = std::make_unique<TlsStream>(std::move(socks), "a.test");
  ASSERT_EQ(Shake(*tls), kOk);
  EXPECT_TRUE(tls->IsConnected());
  // A 64 KiB send buffer cannot hold the 4 MiB body, so the TLS writes have to wait for the
  // transport and resume.
  tls->tcp().SetSendBufferSize(64 << 10);

  Recorder client(std::move(tls));
  const std::string body = NumberedText(4 << 20);
  client.connection.Send("POST /echo HTTP/1.1\r\nHost: a.test\r\nContent-Length: " + std::to_string(body.size()) +
                         "\r\n\r\n" + body);
  // An early close also ends the wait, so a failure shows at once instead of after the full
  // patience. The body is compared at the end because response headers come before it.
  ASSERT_TRUE(RunUntil([&] { return client.closed || client.received.ends_with(body); }));
  EXPECT_FALSE(client.closed);
  // The proxy must be given the host's name and not an address looked up on this side.
  EXPECT_THAT(proxy_.Requests(), ElementsAre("CONNECT a.test:" + std::to_string(web_port_)));

  proxy_.DropConnections();
  EXPECT_TRUE(client.AwaitClose());
}

TEST_F(StreamTest, TlsRefusesTheWrongServer) {
  service_.http().Misname("a.test", "b.test");
  EXPECT_EQ(ShakeTls("a.test"), kCertificateInvalid);
  // An empty host is turned down before anything is sent; an address is looked for among the
  // certificate's addresses, not its names.
  EXPECT_EQ(ShakeTls(""), kCertificateInvalid);
  EXPECT_EQ(ShakeTls("192.0.2.1"), kCertificateInvalid);
  // Success with this name shows that the server and the trust file are in order, so the refusals
  // above come from the host alone.
  EXPECT_EQ(ShakeTls("b.test"), kOk);

  // Another service has another authority. Once only that one is trusted, even the right name
  // fails.
  const service::LocalService other(test_support::Home() / "other");
  service_.SetSetting("ca_file", other.ca_file().string());
  EXPECT_EQ(ShakeTls("b.test"), kCertificateInvalid);

  // An end before the handshake is done counts as a closed connection; plain HTTP is no TLS record
  // and so a protocol error.
  for (const auto& [bytes, error] : {std::pair("", kConnectionClosed), {"HTTP/1.1 400 Bad\r\n", kTlsProtocolError}}) {
    const auto server = Saying(bytes);
    TlsStream tls(ConnectTo(server.port()), "b.test");
    EXPECT_EQ(Shake(tls), error) << bytes;
  }
}

TEST_F(StreamTest, SocksFailsWhenTheProxyRefuses) {
  // The test relies on nothing listening on port 1.
  EXPECT_EQ(ShakeSocks("", "", 1), kSocksConnectionFailed);
  proxy_.Refuse();
  EXPECT_EQ(ShakeSocks("", "", web_port_), kSocksConnectionFailed);
  EXPECT_EQ(ShakeSocks("not", "needed", web_port_), kOk);
  proxy_.RequireLogin("me", "secret");
  EXPECT_EQ(ShakeSocks("", "", web_port_), kSocksConnectionFailed);
  EXPECT_EQ(ShakeSocks("me", "guess", web_port_), kSocksConnectionFailed);
  // The login message gives each length in one byte, so 255 is the most that fits and 256 must be
  // refused. No transport is needed to find that out.
  EXPECT_FALSE(Socks5Stream(nullptr, "a.test", 1).SetCredentials(std::string(256, 'x'), ""));
}

TEST(Socks5, ReadsExactlyTheReplyAndRefusesMalformedOnes) {
  // In turn: no reply, the wrong version, a demand for a login that was not set, an unknown
  // address type, and an IPv4 address cut off after two bytes. The s suffix keeps the zero bytes,
  // at which a plain literal would end.
  for (const auto& bytes : {""s, "\4\0"s, "\5\2"s, "\5\0\5\0\0\7\0"s, "\5\0\5\0\0\1\0\0"s}) {
    const auto proxy = Saying(bytes);
    Socks5Stream socks(ConnectTo(proxy.port()), "a.test", 1);
    EXPECT_EQ(Shake(socks), kSocksConnectionFailed) << testing::PrintToString(bytes);
  }
  // The relay is given as a four-letter name with port bytes 1 and 2, which is 0x102. The
  // handshake must stop reading right there, or "hello" would be lost to the stream's user.
  const auto proxy = Saying("\5\0\5\0\0\3\4name\1\2hello"s);
  auto socks = std::make_unique<Socks5Stream>(ConnectTo(proxy.port()), "a.test", 1);
  ASSERT_EQ(Shake(*socks), kOk);
  EXPECT_EQ(socks->relay(), Loopback(0x102));
  Recorder client(std::move(socks));
  ASSERT_TRUE(client.AwaitClose());
  EXPECT_EQ(client.received, "hello");
}

TEST_F(StreamTest, DatagramsPassTheRelayBothWays) {
  UdpSocket client, server;
  ASSERT_EQ(client.Bind(Loopback()), kOk);
  ASSERT_EQ(server.Bind(Loopback()), kOk);
  server.ReceiveEach(
      [&](ByteView datagram, const EndPoint& from) { server.SendTo("re: " + ToString(datagram), from); });
  // Has to live until the end of the test, since a SOCKS5 relay lasts only as long as its control
  // connection.
  Socks5Stream control(ConnectTo(proxy_.port()), "0.0.0.0", client.local_address().port);
  ASSERT_EQ(Shake(control), kOk);

  client.SendTo(BuildSocks5Datagram(server.local_address(), "hi"), control.relay());
  Bytes buffer(64);
  const int size = Finish([&](Completion done) { return client.RecvFrom(buffer, nullptr, std::move(done)); });
  ASSERT_GT(size, 0);
  const auto answer = ParseSocks5Datagram(ByteView(buffer).first(size));
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->peer, server.local_address());
  EXPECT_EQ(AsText(answer->payload), "re: hi");
  // One datagram went out and one came back.
  EXPECT_EQ(proxy_.relayed_datagrams(), 2u);

  // In turn: nothing at all, a port cut to one byte, a fragment, and a name where an address is
  // needed.
  for (const auto& bytes : {""s, "\0\0\0\1\1\2\3\4\0"s, "\0\0\1\1\1\2\3\4\0\1"s, "\0\0\0\3\1a\0\1"s}) {
    EXPECT_FALSE(ParseSocks5Datagram(bytes)) << testing::PrintToString(bytes);
  }
}

}  // namespace
}  // namespace platform::net
