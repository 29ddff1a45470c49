/*
 * Runs the RTMP client against a scripted server over TCP and checks what each side sees. A test
 * first tells the server how to behave with Follow, then lets a Client connect, and finally
 * compares the requests the server recorded with the expected ones. The script has to be in place
 * before Connect, because the server acts on it during the handshake, the commands and the media
 * that follow play. Bodies are compared byte for byte, so they are written as string literals with
 * the s suffix, which keeps their embedded zero bytes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "rtc/sdk/live/common/net/rtmp/rtmp_internal.h"
#include "tests/service/live/scripted_rtmp_server.h"
#include "tests/service/test_service.h"
#include "tests/support/wait.h"

namespace {

using namespace std::string_literals;
using Server = service::ScriptedRtmpServer;

// A connection over TCP, set up as the channel sets up its own.
class Client {
 public:
  // The live flag, the buffer length and write mode are set before Connect, since they shape the
  // requests it sends: 3600000 ms comes back in the last body of the play test, and write mode
  // replaces play with publish.
  explicit Client(const std::string& url, bool publish = false) : rtmp_(VykC_RTMP_Alloc()) {
    VykC_RTMP_Init(rtmp_.get(), 0);
    rtmp_->link.flags |= RTMP_LF_LIVE;
    EXPECT_TRUE(VykC_RTMP_SetupURL(rtmp_.get(), url.c_str(), url.c_str()));
    VykC_RTMP_SetBufferMS(rtmp_.get(), 3600000);
    if (publish) VykC_RTMP_EnableWrite(rtmp_.get());
  }
  ~Client() { VykC_RTMP_Close(rtmp_.get()); }

  // The second step, which ends in play or publish, runs only if the first one succeeded.
  bool Connect() { return VykC_RTMP_Connect(rtmp_.get(), nullptr) && VykC_RTMP_ConnectStream(rtmp_.get(), 0); }
  RTMP* operator->() { return rtmp_.get(); }
  RTMP* get() { return rtmp_.get(); }

 private:
  struct Free {
    void operator()(RTMP* rtmp) const { VykC_RTMP_Free(rtmp); }
  };
  std::unique_ptr<RTMP, Free> rtmp_;
};

class RtmpCommands : public testing::Test {
 protected:
  std::vector<std::string> Kinds() const {
    std::vector<std::string> kinds;
    for (const auto& request : server_.Requests()) kinds.push_back(request.what);
    return kinds;
  }
  // Gives the first request of that name, or an empty one if there is none, so a missing command
  // shows up as a failed comparison.
  Server::Received Request(const std::string& what) const {
    for (const auto& request : server_.Requests()) {
      if (request.what == what) return request;
    }
    return {};
  }
  bool Contains(const std::vector<std::string>& texts, const std::string& text) const {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }

  service::TestService service_;
  // Owned by service_, which is declared first so that it exists when this reference is bound.
  Server& server_ = service_.Use<Server>();
};

TEST_F(RtmpCommands, PlayingALiveStreamFollowsTheConnectSequence) {
  Client client(server_.Url("stream"));
  ASSERT_TRUE(client.Connect());
  EXPECT_EQ(client->stream_id, 1);
  // The buffer length follows play, whose start the client may have seen before the server read it.
  EXPECT_TRUE(test_support::WaitFor([&] { return server_.Requests().size() >= 7; }));
  EXPECT_EQ(Kinds(),
            (std::vector<std::string>{"connect", "type 5", "type 4", "createStream", "FCSubscribe", "play", "type 4"}));
  const auto connect = Request("connect");
  EXPECT_FALSE(Contains(connect.strings, "type"));
  for (const char* name : {"app", "tcUrl", "fpad", "capabilities", "audioCodecs", "videoCodecs", "videoFunction"}) {
    EXPECT_TRUE(Contains(connect.strings, name)) << name;
  }
  EXPECT_EQ(connect.numbers, (std::vector<double>{1, 0, 15, 3191, 252, 1}));
  const auto requests = server_.Requests();
  // 0x2625A0 is 2500000, the window acknowledgement size that message type 5 carries.
  EXPECT_EQ(requests[1].message.body, "\x00\x26\x25\xA0"s);
  // User control event 3 sets a buffer length: stream 0, then 0x012C, which is 300 ms.
  EXPECT_EQ(requests[2].message.body, "\x00\x03\x00\x00\x00\x00\x00\x00\x01\x2C"s);
  EXPECT_EQ(Request("FCSubscribe").strings, (std::vector<std::string>{"FCSubscribe", "stream"}));
  const auto play = Request("play");
  EXPECT_EQ(play.strings, (std::vector<std::string>{"play", "stream"}));
  EXPECT_EQ(play.numbers.back(), -1000);
  // createStream handed out stream 1, and play has to travel on it.
  EXPECT_EQ(play.message.stream_id, 1u);
  // The same event for stream 1, now with 0x0036EE80, the 3600000 ms that Client asked for.
  EXPECT_EQ(requests.back().message.body, "\x00\x03\x00\x00\x00\x01\x00\x36\xEE\x80"s);
}

TEST_F(RtmpCommands, PublishingAnnouncesTheStreamAndPublishesItLive) {
  Client client(server_.Url("pushed"), true);
  ASSERT_TRUE(client.Connect());
  EXPECT_EQ(Kinds(), (std::vector<std::string>{"connect", "releaseStream", "FCPublish", "createStream", "publish"}));
  const auto connect = Request("connect");
  EXPECT_TRUE(Contains(connect.strings, "nonprivate"));
  EXPECT_FALSE(Contains(connect.strings, "fpad"));
  EXPECT_EQ(Request("publish").strings, (std::vector<std::string>{"publish", "pushed", "live"}));
}

TEST_F(RtmpCommands, AnOddHandshakeStillConnects) {
  // The protocol has 3 in S0 and a copy of C1 in S2. The client is expected to put up with a
  // server that keeps to neither.
  server_.Follow({.s0 = 6, .s2_echoes_c1 = false});
  Client client(server_.Url("stream"));
  EXPECT_TRUE(client.Connect());
  EXPECT_GE(client->handshake_cost_ms, 0);
}

TEST_F(RtmpCommands, AMissingStreamClosesTheConnection) {
  server_.Follow({.play_status = "NetStream.Play.StreamNotFound"});
  Client client(server_.Url("missing"));
  EXPECT_FALSE(client.Connect());
  // The refusal of play closes the connection, which resets the stream id, and a later read fails
  // instead of waiting for data.
  EXPECT_EQ(client->stream_id, -1);
  RTMPPacket packet;
  EXPECT_FALSE(VykC_RTMP_ReadPacket(client.get(), &packet));
  EXPECT_EQ(client->last_error.code, RTMP_ERROR_READ);
}

TEST_F(RtmpCommands, WhileMediaFlowsPingsAreAnsweredAndTheEndIsReported) {
  // Two video tags in one aggregate message, at 40 and 80 ms.
  std::string aggregate;
  for (const char time : {'\x28', '\x50'}) {
    aggregate +=
        "\x09\x00\x00\x05\x00\x00"s + time + "\x00\x00\x00\x00"s + "\x27\x01\x00\x00\x00"s + "\x00\x00\x00\x10"s;
  }
  // The order matters: the ping and the end-of-stream event (type 1) come before the aggregate, so
  // both have been handled by the time the first media packet is returned.
  server_.Follow({.after_play = {Server::Control(6, 1234),
                                 Server::Control(1, 1),
                                 {.chunk_stream = 6, .type = 22, .timestamp = 40, .stream_id = 1, .body = aggregate},
                                 Server::Status("NetStream.Play.Stop")}});
  Client client(server_.Url("stream"));
  ASSERT_TRUE(client.Connect());
  RTMPPacket packet;
  // The aggregate is returned whole as one packet, while media_stamp takes the time of its last
  // tag, 80.
  ASSERT_EQ(VykC_RTMP_GetNextMediaPacket(client.get(), &packet), 1);
  EXPECT_EQ(packet.packet_type, RTMP_PACKET_TYPE_FLASH_VIDEO);
  EXPECT_EQ(client->media_stamp, 80u);
  VykC_RTMPPacket_Free(&packet);
  EXPECT_EQ(client->last_error.code, RTMP_ERROR_STREAM_EOF);
  // A result of 2 marks the end of playing, here the Stop status, which arrives as an invoke
  // packet.
  ASSERT_EQ(VykC_RTMP_GetNextMediaPacket(client.get(), &packet), 2);
  EXPECT_EQ(packet.packet_type, RTMP_PACKET_TYPE_INVOKE);
  VykC_RTMPPacket_Free(&packet);
  EXPECT_TRUE(test_support::WaitFor([&] {
    for (const auto& request : server_.Requests()) {
      // The answer to ping event 6 is event 7 with the same value, 1234 or 0x04D2. The server may
      // read it late, hence the wait.
      if (request.message.type == 4 && request.message.body == "\x00\x07\x00\x00\x04\xD2"s) return true;
    }
    return false;
  }));
}

TEST_F(RtmpCommands, TheSecureTokenIsAnsweredUnlessItIsEmpty) {
  // "abcdefgh" enciphered with XXTEA under the key "0123456789abcdef".
  server_.Follow({.secure_token = "63126938effe4cc3"});
  {
    Client client(server_.Url("stream") + " token=0123456789abcdef");
    ASSERT_TRUE(client.Connect());
  }
  EXPECT_EQ(Request("secureTokenResponse").strings, (std::vector<std::string>{"secureTokenResponse", "abcdefgh"}));

  // A second server starts with no recorded requests, so the answer given above cannot be mistaken
  // for one given here.
  Server empty(service_);
  empty.Follow({.send_empty_secure_token = true});
  Client client(empty.Url("stream") + " token=0123456789abcdef");
  ASSERT_TRUE(client.Connect());
  for (const auto& request : empty.Requests()) EXPECT_NE(request.what, "secureTokenResponse");
}

}  // namespace
