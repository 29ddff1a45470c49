/*
 * Drives the ping tool on a test clock against a fake socket that records whom it was asked to
 * reach. A host's last octet is also its delay in milliseconds, so a round-trip time tells which
 * host it came from.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/task/test_clock.h"
#include "rtc/wavo/diagnosis/ping_tool_impl.h"

namespace wavo {
namespace {

using namespace std::chrono_literals;

// Each host answers after as many milliseconds as its last octet says, under another identifier than it was asked.
class EchoingSocket : public IcmpPacketSocket {
 public:
  EchoingSocket(Client* client, std::vector<int>& asked) : IcmpPacketSocket(client), client_(client), asked_(asked) {}

  bool Init() override { return true; }
  void SendTo(ByteSpan request, const net::IpAddress& host) override {
    EXPECT_EQ(request.size(), 1408u);
    EXPECT_EQ(net::InternetChecksum(request), 0);
    asked_.push_back(host.bytes()[3]);
    // Room for an IPv4 header without options, which precedes the ICMP message in the reply.
    platform::Bytes reply(20);
    platform::Append(reply, request);
    // Byte 20 is the ICMP type, where 0 means echo reply; bytes 24 and 25 are the identifier.
    reply[20] = reply[24] = reply[25] = 0;
    task::CurrentRunner()->PostDelayed(asked_.back() * 1ms, [=, this] { client_->OnPacketReceived(reply, host); });
  }

 private:
  Client* const client_;
  std::vector<int>& asked_;
};

class PingToolTest : public testing::Test {
 protected:
  PingToolTest() {
    tool_.Init();
    tool_.SetDefaultPingIpList({"192.0.2.10", "192.0.2.20", "192.0.2.30", "192.0.2.40", "192.0.2.50"});
    tool_.Start();
  }
  ~PingToolTest() override { tool_.Terminate(); }

  // The clock and the list come before the tool, so they outlive it and its sockets.
  task::TestClock clock_;
  std::vector<int> asked_;
  PingToolImpl tool_{{.make_socket = [this](auto* client) { return std::make_unique<EchoingSocket>(client, asked_); },
                      .get_gateway =
                          [](net::IpAddress* gateway) {
                            *gateway = {192, 0, 2, 3};
                            return 0;
                          }}};
};

TEST_F(PingToolTest, TheFirstPolicyHoldsUntilTheStop) {
  tool_.SetPingPolicy({.flags = PingPolicy::kGateway});
  tool_.SetPingPolicy({.flags = 0});
  // Two seconds plus the gateway's delay of 3 ms.
  clock_.Advance(2003ms);
  EXPECT_EQ(tool_.GetGatewayRtt(), 3u);

  tool_.Stop();
  tool_.Start();
  tool_.SetPingPolicy({.flags = PingPolicy::kListPeriodically, .count = 1});
  clock_.Advance(100s);
  EXPECT_EQ(tool_.GetGatewayRtt(), 0u);
  // The gateway is recorded as 3, so its earlier pings do not count here.
  EXPECT_EQ(std::ranges::count(asked_, 10), 3);
}

TEST_F(PingToolTest, ATimeOutPingsFourHostsAtATimeAndReportsTheWorst) {
  tool_.SetPingPolicy({.flags = PingPolicy::kListOnTimeout});
  tool_.SignalTimeOut();
  clock_.Advance(10s);
  // Ten requests to each of four hosts; the fifth has to wait for its turn.
  EXPECT_EQ(asked_.size(), 40u);
  EXPECT_EQ(std::ranges::count(asked_, 50), 0);
  clock_.Advance(13s);
  EXPECT_EQ(tool_.GetIpListRtt(), 50u);

  tool_.SignalTimeOut();
  clock_.Advance(3s);
  // The 50 are the 40 from before and ten to the last host, so the second signal has started
  // nothing yet.
  EXPECT_EQ(asked_.size(), 50u);
  EXPECT_EQ(tool_.GetIpListRtt(), 0u);
}

TEST_F(PingToolTest, OnlyPoorQualityInARowStartsAListPing) {
  tool_.SetPingPolicy({.flags = PingPolicy::kListOnPoorQuality, .poor_quality_count = 3});
  // The 3 breaks the row after two poor values, and the two 4s behind it are one short of three.
  for (const uint32_t quality : {4, 5, 3, 4, 4}) tool_.UpdateNetworkQuality(quality);
  clock_.Advance(5s);
  EXPECT_TRUE(asked_.empty());
  tool_.UpdateNetworkQuality(4);
  clock_.Advance(1s);
  EXPECT_EQ(asked_.size(), 4u);
}

}  // namespace
}  // namespace wavo
