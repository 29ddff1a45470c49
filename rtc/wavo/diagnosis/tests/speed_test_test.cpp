/*
 * Runs whole speed tests against a simulated service whose nodes have links with adjustable loss,
 * delay and rate. The fixture is the test's client and collects both kinds of event, so a case can
 * also check that the other kind did not come.
 */
#include "rtc/wavo/diagnosis/speed_test.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/task/test_clock.h"
#include "tests/service/core/text.h"
#include "tests/service/sdk_cloud/speed_test_nodes.h"
#include "tests/service/test_service.h"
#include "tests/support/wait.h"

namespace wavo {
namespace {

using namespace std::chrono_literals;

class SpeedTestTest : public testing::Test, protected SpeedTest::Client {
 protected:
  void OnSpeedTestProgress(const SpeedInfo& result, uint32_t, uint32_t) override { progress_.push_back(result); }
  void OnSpeedTestFinished(const SpeedInfo& result) override { finished_.push_back(result); }

  void Run(const SpeedTestParams& params) {
    test_.Start(params);
    clock_.Advance(30s);
  }

  task::TestClock clock_;
  service::TestService service_;
  service::SpeedTestNodes& nodes_ = service_.Use<service::SpeedTestNodes>();
  std::vector<SpeedInfo> progress_;
  std::vector<SpeedInfo> finished_;
  // Declared last and so destroyed first, while the lists that its events fill still exist.
  SpeedTest test_{this};
};

TEST_F(SpeedTestTest, ReportsTheLossAndDelayOfEachLink) {
  nodes_.node(1).uplink.Set({.loss = 0.3, .delay = 60ms});
  nodes_.node(1).downlink.Set({.loss = 0.15, .delay = 40ms});
  Run({.sdk_app_id = 1400, .user_id = "ann", .user_sig = "signed"});

  ASSERT_EQ(progress_.size(), 2u);
  EXPECT_EQ(progress_[0].up_lost_rate + progress_[0].down_lost_rate, 0);
  // 60 ms up and 40 ms down.
  EXPECT_EQ(progress_[1].rtt, 100u);
  EXPECT_NEAR(progress_[1].up_lost_rate, 0.3, 0.1);
  EXPECT_NEAR(progress_[1].down_lost_rate, 0.15, 0.08);
  // A higher quality value is a worse one.
  EXPECT_GT(progress_[1].quality, progress_[0].quality);
  EXPECT_TRUE(finished_.empty());

  // The plan request and the report. The report's arrival is waited for, not driven by the clock.
  ASSERT_TRUE(test_support::WaitFor([&] { return service_.http().Requests("speedtest*").size() == 2; }));
  const Json::Value report = service::ParseJson(service_.http().Requests("speedtest*")[1].body);
  // The plan request took number 1, and the report skips 2.
  EXPECT_EQ(report["ReqHead"]["SeqNo"], 3);
  // Both nodes succeeded, so the second keeps index 1 in the report.
  EXPECT_EQ(report["ReqBody"]["AccessList"][1]["Rtt"], 100);
}

TEST_F(SpeedTestTest, BandwidthModeGivesTheBestNodeOrTheReasonForNone) {
  // Bandwidth mode, with 5000 kbps wanted up and 300 down.
  const SpeedTestParams params{1400, "ann", "signed", true, 5000, 300};
  // Leaves the second node as the one that can win.
  nodes_.node(0).overloaded = true;
  nodes_.node(1).uplink.Set({.bits_per_second = 320'000});
  Run(params);
  ASSERT_EQ(finished_.size(), 1u);
  EXPECT_TRUE(finished_[0].success);
  // The shaper counts the payload alone; the test adds 42 bytes to each 500.
  EXPECT_NEAR(finished_[0].available_up_bandwidth, 320 * 1.084, 15);
  EXPECT_EQ(finished_[0].available_down_bandwidth, 300u);

  nodes_.node(1).overloaded = true;
  // With both nodes overloaded there is no best one, and the event carries the reason.
  Run(params);
  EXPECT_EQ(finished_.back().error_message, "Server load is too high, test canceled.");

  // A valid head, left open so that each case can add its body.
  const std::string head = R"({"RspHead":{"Cmd":1004,"SeqNo":1,"ActionStatus":"","ErrorInfo":"","ErrorCode":0},)";
  const std::pair<std::string, const char*> failures[] = {
      {"", "Cannot connect to server, test failed."},
      {"{", "Server response error, test failed."},
      {"[]", "Server response head error, test failed."},
      {head + R"("RspBody":{"TinyId":1,"PacketNum":1,"Interval":0,"Timeout":1,"PacketLen":99,"AccessList":[{}]}})",
       "Server response body error, test failed."},
      {head + R"("RspBody":{"TinyId":1,"PacketNum":1,"Interval":1,"Timeout":1,"PacketLen":56,"AccessList":[{}]}})",
       "Server response body error, test failed."}};
  // The first body is empty despite status 200. Of the last two, one has an interval of 0 and the
  // other a length of 56, one byte less than a packet with an empty key needs.
  for (const auto& [body, message] : failures) {
    service_.http().Script("speedtest*", "*", service::Response::Status(200, body));
    finished_.clear();
    Run(params);
    EXPECT_THAT(finished_, testing::ElementsAre(testing::Field(&SpeedInfo::error_message, message))) << body;
  }
  // Bandwidth mode reports no single nodes, not even successful ones.
  EXPECT_TRUE(progress_.empty());
}

}  // namespace
}  // namespace wavo
