#include "lite/application/Brisa/interfaces/jorum.h"
#include "lite/application/Brisa/protowraper/room_authorisation.h"
#include "lite/application/Brisa/tests/client/client_test.h"
#include "lite/application/Brisa/util/core/channels.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/csc/common_pairs.h"
#include "lite/application/Brisa/util/csc/error_tips.h"
#include "lite/application/Brisa/util/csc/item_sync.h"
#include "lite/application/Brisa/util/net/qapp_pkg.h"
#include "lite/application/Brisa/util/net/sc_push.h"
#include "lite/application/Brisa/util/proto_def/proto_def.h"
#include "lite/application/eduproto/proto/Cmd0x415.pb.h"
#include "platform/task/test_clock.h"
#include "tests/service/requests/classes.h"
#include "tests/service/requests/configuration.h"

namespace {

using namespace std::literals;
using namespace Zuz;
using service::Directory;
using service::Reply;
using test_support::WaitFor;
using testing::HasSubstr;

class Commands : public ClientTest {
 protected:
  CCoreClassControllerBase* room_ = OpenClassRoom();
  quillon::im::cs::cmd0x415::ReqBody message_;
};

TEST(Frame, RefusesEachKindOfDamage) {
  const std::pair<std::string, int> cases[] = {{"", -21001},
                                               {"\2\0\0\0\3"s, -21002},
                                               {"\1\0\0\0\7\3"s, -21003},
                                               {"\2\0\0\0\6\4"s, -21004},
                                               {"\2\0\0\0\7\3"s, -21002},
                                               {"\2\0\0\0\7\xff\3"s, -21006},
                                               {"\2\0\0\0\6\3"s, 0}};
  for (const auto& [frame, code] : cases) {
    proto::QAppPkg<codec::QAppResponse> package;
    package.m_frame = frame;
    EXPECT_EQ(package.Decode(), code);
  }
}

TEST_F(Commands, ATimeOutIsSentAgainButAServerErrorIsFinal) {
  int timeOuts = 0;
  room_->Listen<IJorumCoreController::Evt_SendProtoError>([&] { ++timeOuts; });
  commands_.Script("0x1", Reply::Lost(), 2);
  Net::SendCSRequest(room_, "0x1", &message_, Collect(), false, false, 1);
  EXPECT_THAT(NextAnswer(), testing::FieldsAre(9520, "网络超时，请等网络恢复后重试"));
  EXPECT_EQ(timeOuts, 1);
  const auto calls = commands_.Calls("0x1");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].record.SerializeAsString(), calls[1].record.SerializeAsString());
  EXPECT_EQ(calls[0].record.cmd(), "vykedu.0x1");
  EXPECT_EQ(calls[0].record.trace_id().size(), 32u);

  commands_.Script("0x2", {7, "no right"});
  Net::SendCSRequest(room_, "0x2", &message_, Collect(), false, false, 3);
  EXPECT_THAT(NextAnswer(), testing::FieldsAre(7, "no right"));
  EXPECT_EQ(commands_.Calls("0x2").size(), 1u);
}

TEST_F(Commands, TheEleventhWithinTwoSecondsIsDropped) {
  SetCommonPairs("{}");
  platform::task::TestClock clock;
  for (int i = 0; i < 12; ++i) Net::SendCSRequest(room_, "0x3", &message_, _ProtCallbackNull_);
  Settle();
  EXPECT_EQ(commands_.Calls("0x3").size(), 10u);
  EXPECT_EQ(Traced("2秒内请求5次"), 5);
  clock.Advance(2001ms);
  Net::SendCSRequest(room_, "0x3", &message_, _ProtCallbackNull_);
  Settle();
  EXPECT_EQ(commands_.Calls("0x3").size(), 11u);
}

TEST_F(Commands, PushesReachTheirHandlers) {
  std::string seen;
  Net::RegeditSCPush(room_, "0x210_0x4", [&](const std::string& body) { seen += body; });
  Net::RegeditSCPushWithStoreSeq(room_, "0x210_0x4",
                                 [&](const std::string&, uint64_t seq) { seen += std::to_string(seq); });
  commands_.Send(Directory::kTeacher, {"0x4", "news", 77});
  EXPECT_TRUE(WaitFor([&] { return seen == "news77"; }));
}

TEST_F(Commands, APushOfThePageBecomesAnOrdinaryFrame) {
  ProtoDef::DynamicRegistePBToMap();
  proto::QAppPkg<codec::QAppRequest> package;
  package.m_frame = Core::OnWebPushMessage(room_, 77, "trace", "0x4", R"({"uint32_flower_count": 5})");
  ASSERT_EQ(package.Decode(), 0);
  EXPECT_EQ(package.m_msg.cmd(), "0x4");
  EXPECT_EQ(package.m_msg.seq(), 77u);
  EXPECT_EQ(package.m_msg.trace_id(), "trace");
  EXPECT_EQ(package.m_body, "\x18\x05");
  EXPECT_EQ(Core::OnWebPushMessage(room_, 78, "trace", "unknown", "{}"), "");
}

TEST_F(Commands, AClassroomGetsItsSignatureInAllThreeWays) {
  using namespace ZuzProto::ClassRoomProto;
  const std::string signature = service_.Use<service::Classes>().SignatureOf(Directory::kTeacher);
  const SignatureCallback collect = [&](int code, std::string text, ZuzEnterRoomSignExtInfo info) {
    answers_.push_back({code, text + info.sdkInfo.sign});
  };

  RequestVideoRoomSignAndRestarAppIfModeNotMatch(room_, 255, collect, 0);
  EXPECT_THAT(NextAnswer(), testing::FieldsAre(0, signature));
  EXPECT_EQ(room_->GetZuzContext()->GetExtData()["cid"].toUInt(), Directory::kCourseId);
  RequestVideoRoomLiveDetails(room_, 255, false, collect, 0);
  EXPECT_THAT(NextAnswer(), testing::FieldsAre(0, signature));

  commands_.Script("GetClientLiveDetails", {});
  RequestVideoRoomLiveDetails(room_, 255, false, collect, 0);
  EXPECT_THAT(NextAnswer(), testing::FieldsAre(-1, HasSubstr("042-116.1")));
  RequestVideoRoomSignAndRestarAppIfModeNotMatch(OpenClassRoom(CZuzContext::kCourse | CZuzContext::kStudent, 9), 255,
                                                 collect, 0);
  EXPECT_NE(NextAnswer().code, 0);

  SetCommonPairs(R"({"DisableWavoSDK": "1"})");
  RequestVideoRoomLiveDetails(room_, 255, false, collect, 0);
  EXPECT_THAT(NextAnswer(), testing::FieldsAre(0, signature));
}

TEST_F(Commands, AnItemIsFetchedOnceAndThenServedFromTheCache) {
  service_.Use<service::Configuration>().SetItem(1007, R"({"ErrorTips": {"Busy": "请稍候"}})");
  const auto sync = [&](CSC::CSCItemType item) {
    CSC::SyncUpBuffer(
        room_, item, 0,
        [&](int result, quint64, const std::string& value) {
          answers_.push_back({result, value});
        },
        false);
    return NextAnswer().code;
  };
  EXPECT_EQ(sync(CSC::CSCItem_ErrorTips), CSC::CSCSync_Updated);
  EXPECT_EQ(sync(CSC::CSCItem_ErrorTips), CSC::CSCSync_NotUpdated);
  EXPECT_EQ(sync(CSC::CSCItem_PluginConfig), CSC::CSCSync_NotFound);
  EXPECT_EQ(CSC::GetErrorTip("Busy"), "请稍候");
  EXPECT_EQ(CSC::GetErrorTip("FetchingComment"), "正在获取评价信息，请稍后重试");
  EXPECT_EQ(CSC::GetErrorTip("Unknown"), "Unknown");
}

TEST_F(Commands, PairsAreFetchedAndSurviveBadReplies) {
  service_.Use<service::Configuration>().SetPair("Limit", "12");
  CSC::FetchCommonCSCFromKESTO();
  unsigned limit = 0;
  ASSERT_TRUE(WaitFor([&] { return CSC::GetCommonPairValue("Limit", limit); }));
  for (const char* bad : {"[]", "{", R"({"result": 3})", R"({"retcode": "0", "result": {"commonpairset": {}}})"})
    CSC::OnCommonPairsReply(bad);
  EXPECT_TRUE(CSC::GetCommonPairValue("Limit", limit));
  EXPECT_EQ(limit, 12u);
}

}  // namespace
