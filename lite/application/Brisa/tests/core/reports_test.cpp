#include "tests/service/reports/reports.h"
#include "lite/application/Brisa/tests/core/core_test.h"
#include "lite/application/Brisa/tests/core/small_host.h"
#include "lite/application/Brisa/util/debug/reply_check.h"
#include "lite/application/Brisa/util/report/common_quality_report.h"
#include "lite/application/Brisa/util/report/data_report.h"
#include "lite/application/Brisa/util/report/quality_report.h"
#include "lite/application/eduproto/proto/Cmd0x3ab.pb.h"
#include "lite/application/eduproto/proto/Cmd0x415.pb.h"
#include "platform/base/json.h"
#include "tests/service/test_service.h"
#include "tests/support/process.h"

namespace {

using namespace Zuz::Report::Quality;
using test_support::WaitFor;
using testing::EndsWith;
using testing::MatchesRegex;

class Reports : public CoreTest {
 protected:
  // Carries the oldest web call to the local service, and the service's answer back.
  std::string DeliverNext() {
    if (!WaitFor([] { return !world.webCalls.empty(); })) return "nothing was sent";
    const Surroundings::WebCall call = world.webCalls.front();
    world.webCalls.pop_front();
    call.Reply(QString::fromStdString(test_support::OutputOf(
        {"curl", "-sSf", "--noproxy", "", "--proxy", "127.0.0.1:" + std::to_string(service_.http().port()), "--cacert",
         service_.ca_file(), "--data-binary", call.body, call.url})));
    return call.url;
  }

  service::TestService service_;
  service::Reports& received_ = service_.Use<service::Reports>();
};

TEST_F(Reports, QualityRecordsAreRetriedFilteredAndBatchedAsTheServerSays) {
  OnQualityEvent(QualityModule::AppLogin, kReportAtOnce, kLevelNormal, kStateSuccess, "lost");
  for (size_t i = 0; i < world.webCalls.size(); ++i) world.webCalls[i].Reply("", 10000);
  EXPECT_EQ(std::exchange(world.webCalls, {}).size(), 3u);
  OnQualityEvent(QualityModule::TinyEvent, kReportAtOnce, kLevelNormal, kStateSuccess, "LiveHeartbeat");
  EXPECT_TRUE(world.webCalls.empty());

  received_.quality_rules = *platform::ParseJson(R"({"sub_rule": [7, {"item": []},
      {"item": {"module": "CGI", "upload_num": 2, "interval_time": 0, "log_level": 1}}]})");
  AddNetWorkStatuSample({.module = QualityModule::WebLoadV2, .time = kReportAtOnce, .cmd = "/page?a#b"});
  EXPECT_EQ(DeliverNext(), "https://report.quillon.test/data_report/fulllink_report/client_pc_tarn");
  ASSERT_EQ(received_.quality_records.size(), 1u);
  EXPECT_EQ(received_.quality_records[0]["cmd"], "/page");
  EXPECT_EQ(received_.quality_records[0]["param"], "?a#b");

  AddNetWorkStatuSample({.module = QualityModule::CGI, .level = kLevelNormal, .cmd = "too low"});
  for (const char* cmd : {"1?ticket", "2", "3", "4"})
    AddNetWorkStatuSample({.module = QualityModule::CGI, .level = kLevelFailure, .cmd = cmd});
  received_.quality_rules["sub_rule"][2]["item"]["upload_num"] = 1;
  DeliverNext();
  ASSERT_EQ(received_.quality_records.size(), 3u);
  EXPECT_EQ(received_.quality_records[1]["cmd"], "1");
  DeliverNext();
  EXPECT_EQ(received_.quality_records.size(), 4u);
}

TEST_F(Reports, StageTimingsAreGroupedByLevelAndFlushedByAnotherClass) {
  const auto controllerOfClass = [](unsigned id) {
    auto* context = new CZuzContext(Zuz::Core::GetGolobalContext(), id, CZuzContext::kStudent);
    ZuzContextMgr::Instance()->RegContext(id, context);
    return CreateController<SmallHost::Messaging, IJorumCoreController>(context);
  };
  const auto report = [](const CCoreControllerBase* controller, int level) {
    Zuz::CommonQualityReport::EventDataItem item{"connect", 12, true};
    Zuz::CommonQualityReport::DoCommonReportLivePlay(controller, item, level, Zuz::StreamType{2});
  };
  const CCoreControllerBase* first = controllerOfClass(100);
  const CCoreControllerBase* second = controllerOfClass(200);
  report(first, 4);
  report(first, 2);
  for (int i = 0; i < 51; ++i) report(first, 1);
  report(second, 4);

  ASSERT_EQ(world.webCalls.size(), 2u);
  received_.monitor_rules = *platform::ParseJson(R"({"level": 5, "interval": 10})");
  EXPECT_THAT(DeliverNext(), EndsWith("/cdr/v1/avm?type=live_play&level=1"));
  EXPECT_THAT(DeliverNext(), EndsWith("level=2"));
  EXPECT_EQ(received_.monitor_records.at(0)["tid"], "100");
  EXPECT_EQ(received_.monitor_records.at(0)["metrics"][0]["event_data"]["item"].size(), 50u);
  report(second, 4);
  EXPECT_THAT(DeliverNext(), EndsWith("level=4"));
}

TEST_F(Reports, TableValuesSurviveTheQuery) {
  Zuz::DataReport::CReportToSpecifiedGravikTable report;
  report.m_action = "a&b=c#d";
  report.m_page = "首页";
  report.m_module = "1+1 %41";
  report.JsonStr(R"({"k":1})").Submit(Zuz::Core::GetGoloableController());
  DeliverNext();
  const Json::Value& row = received_.table_rows.at(0);
  EXPECT_EQ(row.size(), 8u);
  EXPECT_EQ(row["action"], "a&b=c#d");
  EXPECT_EQ(row["page"], "首页");
  EXPECT_EQ(row["module"], "1+1 %41");
  EXPECT_EQ(row["json"], R"({"k":1})");
  EXPECT_THAT(row["visitor_id"].asString(), MatchesRegex("[1-9][0-9]{15}"));
}

TEST_F(Reports, DataReportsWaitForAChannel) {
  SmallHost::connected = false;
  Zuz::DataReport::CReport("A").Val(2, -7).Val(0, 1).Str(1, "x").Str(9, "no").Submit(nullptr);
  EXPECT_TRUE(world.commands.empty());
  SmallHost::connected = true;
  Zuz::DataReport::ReportRenderFirstFrame(0, 3);

  const auto record = [](size_t index) {
    quillon::im::cs::cmd0x415::ReqBody request;
    request.ParseFromString(world.commands.at(index).body);
    return request.msg_subcmd0x1_req_zuz_report().bytes_data();
  };
  EXPECT_THAT(
      record(0),
      MatchesRegex(R"(0\|A\|PCZuz\|Tarn\|0\|0\|-7(\|0){11}\|[0-9]+\|[0-9]{13}\|456\|x\|{6}Stu\|4\.0\.3\.1003)"));
  EXPECT_THAT(record(1), testing::StartsWith("0|FirstFrameTime|PCZuz|Tarn|0|0|1|3|0|"));
}

TEST_F(Reports, EveryKindOfBadReplyHasItsOutcomeAndText) {
  const struct {
    int code;
    std::string body;
    int result;
    const char* text;
  } cases[] = {
      {9520, "", -1, "X失败,code:9520(网络超时,请检查网络)"},
      {7, "\x08\x05", 1, "X失败: 7"},
      {-100, "no channel to use", 4, "X失败: -100(no channel to use)"},
      {0, "", 2, "X失败: 协议回包为空，请稍后重试(042-116.1)"},
      {0, "\xff", 2, "X失败：回包解析错误，请稍后重试(042-116.2)"},
      {0, "\x08\x04", 3, "X失败：回包子命令不匹配，请稍后重试(042-116.4)"},
      {0, "\x08\x05\x10\x09", 4, "X失败：业务错误9，请稍后重试(042-116.3)"},
      {0, "\x08\x05", 0, "X"},
  };
  for (const auto& [code, body, result, text] : cases) {
    quillon::im::cs::cmd0x3ab::RspBody reply;
    const auto check = Zuz::Debug::CheckReply("X", reply, code, "0x3ab", body, 5);
    EXPECT_EQ(check.result, result) << text;
    EXPECT_EQ(check.text.toStdString(), text);
  }
}

}  // namespace
