#include "lite/application/Brisa/interfaces/hands_up.h"
#include "lite/application/Brisa/module/webkit/base/js_reply.h"
#include "lite/application/Brisa/module/webkit/base/web_kit_controller_base.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/DllMain/application_host.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/course_info.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/partner_school.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/fixture/kestrel_test.h"
#include "lite/application/eduproto/proto/Cmd0x6ff_SubCmd0x505.pb.h"
#include "lite/application/eduproto/proto/d12_course_info.pb.h"
#include "lite/framework/edubase/base/runtime.h"

namespace {

using test_support::WaitFor;
using Host = BaseLib::ICoreApplicationHost;

class ApplicationHost : public KestrelTest {
 protected:
  ~ApplicationHost() override { ZuzRuntime::Instance()->SetRunTypeForLite(false); }

  static QString Call(CUIZuzWebKitControllerBase* page, const QString& name, const QString& parameter) {
    bool handled = false;
    const QString answer = GetCoreApplication()->OnUnHandleJsCall(page, name, parameter, handled);
    return handled ? answer : "unhandled";
  }

  static ICourseInfoController& AddCourseInfo(CCoreControllerBase& neighbour) {
    return dynamic_cast<ICourseInfoController&>(
        *Zuz::Core::AddCoreController(neighbour.GetZuzContext(), "ICourseInfoController"));
  }
};

struct HandsUpRecorder : CCoreControllerBase, IHandsUpV2CoreController {
  void TeacherInviteUserHandsUp(const QList<stuHandupDetials>& students, bool flag, Completion) override {
    Record("invite", students, flag);
  }
  void TeacherAgreeUserHandsUp(const QList<stuHandupDetials>& students, bool flag, Completion) override {
    Record("agree", students, flag);
  }
  void TeacherLetStudentDown(const QList<QString>& uins, Completion) override { last = "down " + uins.join(' '); }
  void TeacherSetUserHandsState(quint64, Handup_Opt, Completion) override {}
  void TeacherSetUserHandsStateDetail(Handup_Opt, const std::vector<QString>&, bool, bool, qint64, Dev_Opt, Dev_Opt,
                                      Completion) override {}
  void TeacherSetRoomHandsUpState(bool, Completion) override {}
  bool GetHandsUpUserInfo(quint64, User_Handup_State&, bool&, bool&) override { return false; }
  bool GetStudentHandsupOrInviteTypeInfo(quint64, bool&, bool&) override { return false; }
  void StudentSelfRequestHandsupOrDown(bool, const QString&, Completion) override {}
  void StudentSetSelfMicMuiteState(bool, Completion) override {}
  bool GetHandupV2ButtonStatus(zuz_handup::RoomRollCallCfg&) override { return false; }
  void StudentSelfHandsDown() override {}
  bool CanHandupStu() override { return true; }

  void Record(const QString& deed, const QList<stuHandupDetials>& students, bool flag) {
    last = deed + (flag ? "+" : "");
    for (const stuHandupDetials& student : students) last += ' ' + student.uin + student.nickName;
  }

  QString last;
};

TEST_F(ApplicationHost, PassesThePagesHandsUpCallsOn) {
  CZuzContext* classroom = OpenClassRoom()->GetZuzContext();
  auto* page = new CUIZuzWebKitControllerBase(nullptr);
  page->InitController(classroom, "IPage");
  EXPECT_EQ(Call(page, "Other", "{}"), "unhandled");
  EXPECT_TRUE(Call(page, "ZuzInviteStuHandUp", "{}").contains("can not find HandsUpV2"));

  const auto* handsUp = CreateController<HandsUpRecorder, IHandsUpV2CoreController>(classroom);
  EXPECT_TRUE(Call(page, "ZuzInviteStuHandUp", "").contains("Json解析失败"));
  EXPECT_TRUE(Call(page, "ZuzInviteStuHandUp", "[1]").contains("list 不是数组"));
  const QString list =
      R"({"list": [{"uin":"11","name":"A","iconUrl":""}, {"uin":"2","name":"B","iconUrl":""}, {"uin":33}, 4],)";
  for (const auto& [rest, deed] : {std::pair{R"("isHandsup":true, "inviteType":"10"})", "agree+ 11A"},
                                   {R"("isHandsup":false, "inviteType":"1", "downOrUp":0})", "invite 11A"},
                                   {R"("isHandsup":true, "downOrUp":1})", "down 11 2 33"},
                                   {R"("isHandsup":{}, "inviteType":[]})", "down 11 2 33"}}) {
    EXPECT_EQ(Call(page, "ZuzInviteStuHandUp", list + rest), Zuz::WebKit::kJsSuccess);
    EXPECT_EQ(handsUp->last.toStdString(), deed);
  }
}

TEST_F(ApplicationHost, OnlyTheLiteEditionKeepsThePartnerSchool) {
  const auto notice = [](const char* json) { return Call(nullptr, "BrambleNoticeSmartSchoolInfo", json); };
  EXPECT_TRUE(notice("{}").contains("获取失败"));
  ZuzRuntime::Instance()->SetRunTypeForLite(true);
  GetCoreApplication()->OnAppCoreEvent(Host::ACE_GlobalControllersAdded, {}, {});
  auto& school = Global<IThirdPartySchoolInfoCoreController>();

  for (const char* nothing : {"{}", "[1]", "not json", R"({"idaas_orgid":"X"})"})
    EXPECT_EQ(notice(nothing), Zuz::WebKit::kJsSuccess);
  EXPECT_TRUE(school.IsNormalUser());
  notice(R"({"appid":5, "app_id":"B"})");
  EXPECT_TRUE(school.IsCorvaleSchool() && !school.IsSmartSchool());
  notice(R"({"appid":"A", "app_id":"C"})");
  EXPECT_TRUE(school.IsCorvaleSchool() && school.IsSmartSchool());
  EXPECT_EQ(school.GetAppid(), "A");
  EXPECT_EQ(school.GetIdaasOrgidForNotSmartSchoolUser(), "X");
}

TEST_F(ApplicationHost, CourseInformationIsFetchedAgainAfterAFailure) {
  quillon::im::cs::cmd0x6ff::subcmd0x505::RspBody reply;
  reply.set_int32_result(5);
  commands_.Script("0x6ff_0x505", service::Reply::Of(reply));
  reply.clear_int32_result();
  auto& scripted = *reply.mutable_msg_subcmd0x2_rsp_courseinfo();
  scripted.set_uint32_curr_lesson(2);
  scripted.set_uint32_chapter_no(3);
  scripted.set_uint32_subcourse_no(7);
  commands_.Script("0x6ff_0x505", service::Reply::Of(reply));

  ICourseInfoController& course = AddCourseInfo(*OpenClassRoom());
  ICourseInfoController::tagZuzCourseInfo info;
  ASSERT_TRUE(WaitFor([&] { return course.GetCurrentCourseInfo(info); }));
  EXPECT_EQ(info.currentLesson, 7u);
  EXPECT_EQ(commands_.Calls("0x6ff_0x505").size(), 2u);

  course.FetchCourseInfo();
  ASSERT_TRUE(WaitFor([&] { return course.GetCurrentCourseInfo(info); }));
  EXPECT_EQ(info.courseName, "几何入门");
}

TEST_F(ApplicationHost, AD12LessonIsFetchedOnce) {
  d12_course_info::GetCourseLessonRsp lesson;
  lesson.set_course_id(9);
  commands_.Script("GetCourseLesson", service::Reply::Of(lesson));
  CCoreControllerBase* asker = OpenClassRoom(CZuzContext::kD12 | CZuzContext::kStudent);
  ICourseInfoController& course = AddCourseInfo(*asker);
  std::vector<unsigned> answers;
  const auto fetch = [&] {
    return course.FetchOrGetCurrentLessonInfoForD12(asker,
                                                    [&](int, auto reply) { answers.push_back(reply.course_id()); });
  };
  EXPECT_FALSE(fetch());

  asker->GetZuzContext()->GetMiutableContextExtInfoStruct().nLessonID = 4;
  EXPECT_TRUE(fetch());
  ASSERT_TRUE(WaitFor([&] { return !answers.empty(); }));
  EXPECT_TRUE(fetch());
  EXPECT_THAT(answers, testing::ElementsAre(9, 9));
  EXPECT_EQ(commands_.Calls("GetCourseLesson").size(), 1u);
}

}  // namespace
