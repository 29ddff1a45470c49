#include "lite/application/Brisa/interfaces/auto_login.h"
#include "lite/application/Brisa/interfaces/d12_course_info.h"
#include "lite/application/Brisa/interfaces/login.h"
#include "lite/application/Brisa/interfaces/merged_lessons.h"
#include "lite/application/Brisa/interfaces/ntp_check_time.h"
#include "lite/application/Brisa/module/core/NtpCheckTimeCoreController/time_sample.h"
#include "lite/application/Brisa/tests/client/client_test.h"
#include "lite/application/Brisa/util/core/core_events.h"
#include "lite/application/Brisa/util/core/server_time.h"
#include "lite/framework/edubase/base/runtime.h"
#include "lite/framework/edubase/settings/settings.h"
#include "platform/task/test_clock.h"
#include "tests/service/accounts/courses.h"
#include "tests/service/delivery/server_clock.h"

namespace {

using namespace std::chrono_literals;
using service::Directory;
using test_support::WaitFor;

template <class Event>
void Fire(Event event) {
  Zuz::Core::GetGoloableController()->FireEvent(event);
}

TEST(TimeSamples, TheOneNearestToTheTrimmedMeanWins) {
  const std::pair<std::vector<int>, int> cases[] = {
      {{10, 12, 300, 11, -50}, 11}, {{-7, -900, -5, -6, 4}, -6}, {{13, 10}, 10}, {{12, 10}, 10}, {{5}, 5}};
  for (const auto& [offsets, best] : cases) {
    std::vector<CheckTimeCalculation> samples;
    for (const int offset : offsets)
      samples.push_back({.wallSent = 990, .serverTime = 1000 + offset, .wallReceived = 1010});
    EXPECT_EQ(ChooseBestSample(samples).dtsc(), best);
  }
}

using AfterLogin = ClientTest;

TEST_F(AfterLogin, ServerTimeFollowsTheServiceAndNotTheLocalClock) {
  service_.Use<service::ServerClock>().offset_ms = 1h / 1ms;
  commands_.Script("NtpReq", service::Reply::Lost());
  auto& check = Global<INtpCheckTimeCoreController>();
  EXPECT_EQ(Zuz::Core::GetServerTimeInMillisecond(true), 0u);
  Fire(ILoginCoreController::Evt_OnLogIn());
  ASSERT_TRUE(WaitFor([this] { return !commands_.Calls("NtpReport").empty(); }));
  EXPECT_NEAR(Zuz::Core::GetServerTimeInMillisecond(true) - QDateTime::currentMSecsSinceEpoch(), 1h / 1ms, 5000);
  EXPECT_FALSE(check.CheckLocalTimerModify());

  platform::task::TestClock clock;
  const quint64 before = check.GetServerTimeInMillisecond(true);
  clock.SetWallTime(platform::task::WallNow() - 1h);
  EXPECT_EQ(check.GetServerTimeInMillisecond(true), before);
  EXPECT_TRUE(check.CheckLocalTimerModify());
  EXPECT_FALSE(check.IsServerTimeReady());
  EXPECT_FALSE(check.CheckLocalTimerModify());
}

TEST_F(AfterLogin, TheAutomaticModeLastsUntilTheRoomHasAnswered) {
  auto& automatic = Global<IAutoLoginAndEnterRoomCoreController>();
  EXPECT_FALSE(automatic.IsAutoLoginAndEnterRoomMode());
  ILoginCoreController::Evt_OnPendingUinLoginNotify notice;
  notice.canFastLogin = true;
  Fire(notice);
  automatic.OnEnterEoomResult(false);
  EXPECT_TRUE(automatic.IsAutoLoginAndEnterRoomMode());
  EXPECT_TRUE(WaitFor([&] { return !automatic.IsAutoLoginAndEnterRoomMode(); }));
}

class TutoringTeacher : public ClientTest {
 protected:
  TutoringTeacher() { RunAs(AppD12Teacher); }
  ~TutoringTeacher() override { RunAs(AppZuz); }

  static void RunAs(AppRunType type) {
    ZuzRuntime::Instance()->SetRunType(ZuzRuntime::Instance()->GetCoreAppHost(), type);
  }

  template <class Interface>
  static Interface& Add() {
    Zuz::Core::AddCoreController(Zuz::Core::GetGolobalContext(), BaseLib::InterfaceName<Interface>());
    return Global<Interface>();
  }

  static void SetInClass(bool entered) {
    Zuz::Core::Event::Evt_EnterOrEndClassRoom event;
    event.termId = Directory::kTermId;
    event.entered = entered;
    Fire(event);
  }
};

TEST_F(TutoringTeacher, StoredInformationServesUnlessItIsDamaged) {
  auto& information = Add<IK12InquireTeacherAndCourseInfoCoreController>();
  BaseLib::Base::SetConfig("tea_info_20001", std::string("\xff"), true);
  Fire(ILoginCoreController::Evt_OnLogIn());
  QString name;
  ASSERT_TRUE(WaitFor([&] { return information.GetTeacherName(Directory::kTeacher, name); }));
  EXPECT_EQ(name, "林老师");
  Fire(ILoginCoreController::Evt_OnLogIn());
  Settle();
  EXPECT_EQ(commands_.Calls("GetTeacherInfoByUin").size(), 1u);

  BaseLib::Base::SetConfig("cou_info_100500101", std::string("\x12\x03old"), true);
  information.GetCourseInfoWhenStartClassRoom(Directory::kTermId);
  EXPECT_TRUE(information.GetCourseName(Directory::kTermId, name) && name == "old");
  EXPECT_TRUE(WaitFor([&] { return information.GetCourseName(Directory::kTermId, name) && name == "几何入门"; }));
}

TEST_F(TutoringTeacher, MergedLessonsAreKnownWhileInClass) {
  using Merged = IMergedLessonsInfoCoreControllerForD12Teacher;
  auto& merged = Add<Merged>();
  {
    const auto lock = service_.Lock();
    service_.Use<service::Courses>().merged_terms = {Directory::kTermId, 300};
  }
  std::vector<quint64> announced;
  Zuz::Core::GetGoloableController()->Listen<Merged::Evt_OnMergedLessonsInfoUpdate>(
      [&](const Merged::Evt_OnMergedLessonsInfoUpdate& event) { announced = event.termIds; });

  SetInClass(true);
  SetInClass(false);
  ASSERT_TRUE(WaitFor([this] { return Traced("postData:") == 1; }));
  EXPECT_FALSE(merged.IsNowMergedLesson(300));

  SetInClass(true);
  ASSERT_TRUE(WaitFor([&] { return !announced.empty(); }));
  EXPECT_THAT(announced, testing::ElementsAre(300, Directory::kTermId));
  EXPECT_TRUE(merged.IsNowMergedLesson(300));
  EXPECT_FALSE(merged.IsNowMergedLesson(200));
}

}  // namespace
