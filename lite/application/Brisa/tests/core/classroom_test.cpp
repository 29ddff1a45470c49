#include "lite/application/Brisa/util/core/classroom.h"
#include "lite/application/Brisa/tests/core/core_test.h"
#include "lite/application/Brisa/tests/core/small_host.h"
#include "lite/application/Brisa/util/misc/self_can_begin_class.h"
#include "lite/application/eduproto/proto/Cmd0x3ab.pb.h"

namespace {

using namespace Zuz::Core;
using test_support::WaitFor;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using ClassRoom = CoreTest;

void AnswerRight(unsigned have) {
  quillon::im::cs::cmd0x3ab::RspBody reply;
  reply.set_uint32_sub_cmd(5);
  reply.mutable_msg_subcmd0x5_rsp_check_role_class_right()->set_uint32_have(have);
  ASSERT_EQ(world.commands.back().name, "0x3ab");
  world.commands.back().reply(0, "0x3ab", reply.SerializeAsString());
}

QWidget* WindowOf(int termId) { return qobject_cast<QWidget*>(GetContextByID(termId)->GetContextMainWnd()); }

TEST_F(ClassRoom, OpensInTheRoleThatTheServerNamesRestartsInPlaceAndEnds) {
  EXPECT_EQ(StartClassRoom(77, {}, kEnterAsServerSays, {{"cid", 5}, {"csid", 9}}), nullptr);
  AnswerRight(1);
  ASSERT_TRUE(IsInClassRoom());
  EXPECT_EQ(GetContextByID(77)->GetContextType(), 18u);
  EXPECT_EQ(WindowOf(77)->objectName(), ":/ForZuz/LiveClassRoom/Teacher/TeacherClassRoomWin.ui");
  EXPECT_EQ(CurrentEnterClassForCrash(), 77);
  ASSERT_TRUE(WaitFor([] { return WindowOf(77)->isVisible(); }));

  WindowOf(77)->move(210, 130);
  ASSERT_TRUE(ReStartClassRoom(77));
  EXPECT_TRUE(IsJustRestartClassRoom());
  ASSERT_TRUE(WaitFor([] { return std::ranges::count(world.hostEvents, "event 4") == 2; }));
  EXPECT_THAT(world.hostEvents, Contains("will restart"));
  EXPECT_EQ(WindowOf(77)->pos(), QPoint(210, 130));
  EXPECT_EQ(GetContextByID(77)->GetExtData()["csid"], 9);

  EndClassRoomWithMessage(77, "over");
  ASSERT_TRUE(WaitFor([] { return !IsInClassRoom(); }));
  EXPECT_THAT(world.notices, ElementsAre("over"));
  EXPECT_EQ(world.hostEvents.back(), "show first page");
  EXPECT_EQ(CurrentEnterClassForCrash(), 0);

  const CZuzContext* again = StartClassRoom(77, {}, kEnterAsStudent);
  EXPECT_EQ(again->GetContextType(), 20u);
  EXPECT_EQ(again->GetExtData(),
            (QVariantMap{{"cid", 5}, {"csid", 0}, {"class_begin_time", 0}, {"class_end_time", 0}}));
}

TEST_F(ClassRoom, RefusesAndAsksBeforeLeavingAnother) {
  EXPECT_EQ(StartClassRoom(0, {}, kEnterAsStudent), nullptr);
  SmallHost::connected = false;
  EXPECT_EQ(StartClassRoom(1, {}, kEnterAsStudent), nullptr);
  SmallHost::connected = true;
  ASSERT_NE(StartClassRoom(1, {}, kEnterAsStudent), nullptr);
  EXPECT_EQ(StartClassRoom(1, {}, kEnterAsStudent), nullptr);
  EXPECT_THAT(world.notices, ElementsAre(HasSubstr("042-108.6"), HasSubstr("还没有登录"), "你已经在这个教室里了"));

  EXPECT_EQ(StartClassRoom(2, {}, kEnterAsStudent), nullptr);
  EXPECT_EQ(CurrentEnterClassForCrash(), 1);
  world.answer = CZuzMsgBoxWidget::ZuzMsgBox_IDYES;
  EXPECT_EQ(StartClassRoom(2, {}, kEnterAsStudent), nullptr);
  ASSERT_TRUE(WaitFor([] { return CurrentEnterClassForCrash() == 2; }));
  EXPECT_EQ(ZuzContextMgr::Instance()->getAllContext().size(), 1u);
}

TEST_F(ClassRoom, TheRightToTeachIsAnsweredOnceAndCachedOnlyOnSuccess) {
  std::vector<bool> answers;
  const auto ask = [&] { Zuz::Misc::GetSelfCanBeginClass(3, 0, [&](unsigned, bool may) { answers.push_back(may); }); };
  ask();
  world.commands.back().reply(9520, "0x3ab", "");
  ask();
  EXPECT_EQ(answers.size(), 1u);
  AnswerRight(0);
  ask();
  AnswerRight(1);
  ask();
  EXPECT_THAT(answers, ElementsAre(false, false, false, true));
  EXPECT_THAT(world.notices, ElementsAre(HasSubstr("042-108.2"), HasSubstr("上课权限发生变化")));
}

}  // namespace
