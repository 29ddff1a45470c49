#include "lite/application/Brisa/ShareDllBase/class_controller_base.h"
#include "lite/application/Brisa/interfaces/tiny_channel.h"
#include "lite/application/Brisa/tests/core/core_test.h"
#include "lite/application/Brisa/tests/core/small_host.h"
#include "lite/application/Brisa/util/core/classroom.h"
#include "lite/application/Brisa/util/core/framework.h"
#include "lite/application/Brisa/util/report/operation_recorder.h"
#include "lite/application/Brisa/util/switches/function_switch.h"
#include "lite/application/eduproto/proto/go_d12_video_course_svr.pb.h"

namespace {

using namespace Zuz::FunctionSwitch;
using Zuz::Server::TeacherOperationRecorderServer::RecordOperation;

struct TinyChannel : CCoreControllerBase, IInitTinyChannelCoreController {
  void SendCsRequestByTiny(QPointer<CCoreControllerBase>, const std::string& cmd, std::string& body, int,
                           Zuz::Net::CSReplyCallBack callback, bool, bool, int) override {
    callback(0, cmd, "tiny carried " + body);
  }
  void SendCsRequestByTinyWithTraceidCallback(QPointer<CCoreControllerBase>, const std::string&, std::string&, int,
                                              Zuz::Net::CSReplyTraceidCallBack, bool, bool, int) override {}
  bool TinyOk() override { return ok; }
  void NotifyClassRoomInfo(bool, unsigned) override {}
  QString GetTinyDeviceGuid() override { return {}; }
  void InitTinyWebview() override {}
  void CloseTinyChannel() override {}
  void NeedChangeTinyIp(bool, QString) override {}
  bool UploadLog() override { return false; }
  void RegisteClientWebTinyImportantEventHandle(CCoreControllerBase*, ImportantEventHandle) override {}
  void RegisteClientWebTinyPushArrivedHandle(CCoreControllerBase*, PushArrivedHandle) override {}
  void RegisteClientWebTinyCsRequstRspHandle(CCoreControllerBase*, CsRequstRspHandle) override {}
  QString WebCallNativeToSendTinyCsRequest(const std::string&, int) override { return {}; }

  bool ok = false;
};

class TutoringEdition : public CoreTest {
 protected:
  static void RunAs(AppRunType type) { ZuzRuntime::Instance()->SetRunType(Zuz::Core::GetApplicationHost(), type); }

  void SetUp() override {
    CoreTest::SetUp();
    RunAs(AppD12Teacher);
    world.serverPairs[kRuleKey] = "0";
    delete dynamic_cast<QObject*>(Zuz::Core::FindGlobalController<IInitTinyChannelCoreController>());
    tiny_ = CreateController<TinyChannel, IInitTinyChannelCoreController>(Zuz::Core::GetGolobalContext());
  }

  void TearDown() override {
    RunAs(AppZuzSecondary);
    CoreTest::TearDown();
  }

  static constexpr char kRuleKey[] = "TinyAndSSOUseRuleV2";
  TinyChannel* tiny_ = nullptr;
};

TEST_F(TutoringEdition, TheRuleChoosesTheChannel) {
  const struct {
    const char* rule;
    bool tinyOk;
    bool sso;
  } cases[] = {{"0", true, false},  {"0", false, true},  {"abc", false, true},
               {"1", false, false}, {"3", false, false}, {"7", false, false}};
  for (const auto& [rule, tinyOk, sso] : cases) {
    world.serverPairs[kRuleKey] = rule;
    tiny_->ok = tinyOk;
    EXPECT_TRUE(IsConfigEnableTiny());
    EXPECT_EQ(CanUseSSO(), sso) << "rule " << rule << ", tiny " << tinyOk;
  }
}

TEST_F(TutoringEdition, ACommandTakesTheTinyChannelOrFailsAtOnce) {
  const auto send = [] {
    std::string body = "bytes";
    std::string outcome;
    Zuz::Net::SendCSRequestViaBuf(
        Zuz::Core::GetGoloableController(), "0x1", {}, body,
        [&](int code, const std::string&, const std::string& text) { outcome = std::to_string(code) + ' ' + text; },
        false, false, 0);
    return outcome;
  };
  world.serverPairs[kRuleKey] = "1";
  EXPECT_EQ(send(), "0 tiny carried bytes");
  delete tiny_;
  EXPECT_EQ(send(), "-100 no channel to use");
}

TEST_F(TutoringEdition, OnlyItsTeacherHasOperationsRecorded) {
  CZuzContext* classroom = Zuz::Core::StartClassRoom(9, {}, Zuz::Core::kEnterAsTeacher, {{"course_mode", 11}});
  ASSERT_NE(classroom, nullptr);
  EXPECT_TRUE(classroom->GetContextMainWnd()->objectName().endsWith("TeacherClassRoomWithStudyGroupWin.ui"));
  classroom->GetMiutableContextExtInfoStruct().nLessonID = 31;
  auto* room =
      dynamic_cast<CCoreClassControllerBase*>(classroom->FindController("IVideoRoomCoreController", {}, false));

  RecordOperation(room, "FakeLiveCgi", "{}");
  RunAs(AppD12Student);
  RecordOperation(room, "FakeLiveCgi", "{}");

  ASSERT_EQ(world.commands.size(), 1u);
  com::quillon::zuz::d12::pb::videoCourse::UploadCourseActionReq request;
  ASSERT_TRUE(request.ParseFromString(world.commands[0].body));
  EXPECT_EQ(request.term_id(), 9u);
  EXPECT_EQ(request.lession_id(), 31u);
  EXPECT_THAT(
      request.action_data(),
      testing::MatchesRegex(
          R"(\{"proto_dec":"unknow","timestamp":[0-9]{13},"zproto_body":"\{\}","zproto_cmd":"FakeLiveCgi"\}.)"));

  Zuz::Core::EndClassRoom(9);
  EXPECT_TRUE(test_support::WaitFor([] { return !Zuz::Core::IsInClassRoom(); }));
}

}  // namespace
