#include <csignal>

#include "platform/base/random.h"
#include "platform/system/folders.h"
#include "rtc/mistra_base/data_report/event_4tallyx_channel.h"
#include "rtc/mistra_base/data_report/reliable_report_channel_https.h"
#include "rtc/mistra_base/data_report/report_controller.h"
#include "rtc/mistra_base/log/log_message.h"
#include "rtc/mistra_base/tests/support.h"
#include "tests/service/sdk_base/sdk_events.h"

namespace mistra::test {
namespace {

using service::Response;

std::vector<std::string> CachedPackets(const std::string& channel) {
  const fs::path file = platform::system::CacheFolder() / "mistra" / (channel + ".mmap");
  std::vector<std::string> packets;
  if (!fs::exists(file)) return packets;
  for (const auto& packet : ReportCacheFile::ParseRecords(AsBytes(ReadFile(file))))
    packets.emplace_back(AsText(packet));
  return packets;
}

class ReportChannel : public testing::Test {
 protected:
  ReportChannel() {
    service_.http().Route("*", "/reports", [this](const service::Request& request) {
      arrivals_.push_back(std::to_string(task::NowMs() - start_ms_) + " " + request.body);
      return Response::Status(failures_-- > 0 ? 503 : 200);
    });
    channel_.Initialize();
  }

  void Send(std::string_view packet, bool reliable = true) { channel_.SendPacket(AsBytes(packet), reliable); }
  std::vector<std::string> ArrivalsWithin(task::Duration time) {
    clock_.Advance(time);
    const auto lock = service_.Lock();
    return std::exchange(arrivals_, {});
  }

  task::TestClock clock_;
  const int64_t start_ms_ = task::NowMs();
  std::atomic<int> failures_ = 0;
  std::vector<std::string> arrivals_;
  service::TestService service_;
  ReliableReportChannelHttps channel_{"test", "https://a.test/reports", true, false, nullptr};
};

TEST_F(ReportChannel, BacksOffDropsAfterFiveAttemptsAndRecovers) {
  failures_ = 6;
  for (const char* packet : {"a", "b", "c"}) Send(packet);
  EXPECT_THAT(ArrivalsWithin(1min),
              ElementsAre("100 a", "1100 a", "3100 a", "7100 a", "15100 a", "23100 b", "31100 b", "31200 c"));
  EXPECT_THAT(CachedPackets("test"), IsEmpty());
}

TEST_F(ReportChannel, TheServersIntervalReplacesTheBackOff) {
  failures_ = 2;
  channel_.SetResendInterval(3000);
  channel_.SetMaxResendCount(2);
  Send("a");
  Send("b");
  EXPECT_THAT(ArrivalsWithin(1min), ElementsAre("3000 a", "6000 a", "9000 b"));
}

TEST_F(ReportChannel, KeepsEachPacketOnceUntilItIsAnswered) {
  service_.http().Script("*", "/reports", Response::Stall());
  channel_.SetResendInterval(1000);
  Send("in flight");
  clock_.Advance(1s);
  Send("waiting");
  Send("unreliable", false);
  clock_.RunUntilIdle();
  EXPECT_THAT(ReadFile(platform::system::CacheFolder() / "mistra/test.mmap"),
              testing::StartsWith(std::string("\0\0\0\x09in flight\0\0\0\x07waiting\0\0\0\0", 28)));

  channel_.Terminate();
  Send("dropped");
  channel_.Initialize();
  EXPECT_THAT(ArrivalsWithin(1min), ElementsAre("2000 unreliable", "3000 in flight", "4000 waiting"));
}

TEST_F(ReportChannel, BoundsItsQueueAndItsRecords) {
  for (int i = 1; i <= 201; ++i) Send(std::to_string(i));
  Send(std::string(ReportCacheFile::kMaxRecordSize + 1, 'x'));
  for (int i = 0; i < 9; ++i) Send(std::string(ReportCacheFile::kMaxRecordSize, 'x'));
  clock_.RunUntilIdle();
  const auto cached = CachedPackets("test");
  ASSERT_EQ(cached.size(), 159u);
  EXPECT_EQ(cached[0], "52");
  EXPECT_EQ(fs::file_size(platform::system::CacheFolder() / "mistra/test.mmap"), 2u << 20);
}

TEST(EventReports, ThoseQueuedWhileTheServiceIsDownArriveAfterAKill) {
  service::TestService service;
  auto& events = service.Use<service::SdkEvents>();
  service.http().SetDown(true);
  test_support::ChildProcess child({test_support::BuiltProgram("mistra_base_child"), "one", "two", "three"});
  ASSERT_TRUE(WaitFor([] { return CachedPackets("https_event_4tallyx").size() == 3; }));
  child.Signal(SIGKILL);
  child.Wait();

  service.http().SetDown(false);
  const test_support::ChildProcess next({test_support::BuiltProgram("mistra_base_child")});
  ASSERT_TRUE(WaitFor([&] { return events.Packets().size() == 3; }));
  std::vector<std::string> streams;
  for (const Json::Value& packet : events.Packets()) streams.push_back(packet["stream_id"].asString());
  EXPECT_THAT(streams, testing::UnorderedElementsAre("one", "two", "three"));
}

TEST(EventReports, OnlineLinesWaitForTheAccountAndTheAnswerTunesTheChannel) {
  task::TestClock clock;
  service::TestService service;
  auto& events = service.Use<service::SdkEvents>();
  events.Tune("uint32_report_duration", 30);
  const RunningBase base;
  const auto logger = OnlineLogger::CreateOnlineLogger(OnlineLogger::ProductType::kRoom);
  const int64_t logged_at = task::WallNowMs() / 1000;
  logger->SetLevel(LogMessageLevel::kError);
  for (int i = 0; i < 2; ++i) MISTRA_ONLINE_LOG(logger, kWarning, "said twice");
  MISTRA_ONLINE_LOG(logger, kInfo, "below the level");
  clock.Advance(1min);
  EXPECT_THAT(events.Packets(), IsEmpty());

  logger->SetAccountInfo({7, "room", "ann"});
  clock.Advance(1min);
  ASSERT_EQ(events.Packets().size(), 1u);
  const Json::Value item = events.Packets()[0]["data"][0];
  EXPECT_EQ(item["str_error_msg"], "[WARNING]|[TestBody]|said twice\n");
  EXPECT_EQ(item["uint64_data_time"].asInt64(), logged_at);
  EXPECT_EQ(item["uint32_command"], 40003);
  EXPECT_EQ(item["u32_sdkappid"], "7");
  EXPECT_EQ(item["str_userid"], "ann");
  EXPECT_EQ(Event4TallyxChannel::GetReportInterval(), 30'000u);

  const platform::Bytes incompressible = platform::RandomBytes(500);
  Event4TallyxChannel::SendPacket(incompressible, false);
  clock.Advance(1s);
  EXPECT_EQ(InflateStreams(service.http().Requests().back().body), platform::AsText(incompressible));
}

TEST(ReportController, ForgetsRareTextsAndOldLines) {
  task::TestClock clock;
  ReportController controller;
  controller.ShouldReport("frequent");
  clock.Advance(100ms);
  EXPECT_TRUE(controller.ShouldReport("frequent"));
  for (int i = 0; i < 1000; ++i) {
    controller.ShouldReport(std::to_string(i));
    controller.UpdatePreCache({.time_ms = i});
  }
  EXPECT_FALSE(controller.ShouldReport("frequent"));
  EXPECT_TRUE(controller.ShouldReport("0"));
  EXPECT_EQ(controller.GetPreCache().front().time_ms, 700);
}

}  // namespace
}  // namespace mistra::test
