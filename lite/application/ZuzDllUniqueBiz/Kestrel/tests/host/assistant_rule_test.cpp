#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "lite/application/Brisa/ZuzWidgets/msg_box_widget.h"
#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/interfaces/member_list.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/fixture/classroom_stand_in.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/fixture/kestrel_test.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/util/assistant_rule.h"
#include "tests/support/qt/application.h"

namespace {

using Zuz::BizUtil::AskAssistUserTeacherFunctions;
using Zuz::BizUtil::IsAssistCanUserTeacherFunctions;

// The tests hand the refusal to the rule themselves, whereas the question has to match the text
// the rule shows on its own.
constexpr char kRefusal[] = "无小班直播助教请勿点击麦克风按钮";
constexpr char kQuestion[] = "确认继续？打开此功能将影响所有班级上课的音频和视频内容。";

// Lists the own user, or no one, in the given role.
struct MembersStandIn : CCoreControllerBase, IMemberListAndRoleRightCoreController {
  const Zuz::Members& GetCurrentAllMembers() const override { return members; }
  const Zuz::HistoryMembers& GetHistoryMemberInfo() const override { return history; }
  void RegeditChatMessageCallback(void*, ChatMessageCallback) override {}
  void UnRegeditChatMessageCallback(void*) override {}
  int GetTotalMemberCount() override { return self ? 1 : 0; }
  int GetManagerOrTeacherCount() override { return 0; }
  const Zuz::RoleInfo* GetRoleInfo(Zuz::RoleType) override { return nullptr; }
  // With no own user listed the role is RT_Invalid, the count 0 and the lookup null, so the three
  // agree.
  Zuz::RoleType GetSelfRole() override { return static_cast<Zuz::RoleType>(self ? self->role : Zuz::RT_Invalid); }
  bool GetRoleIconPath(Zuz::RoleType, Zuz::SexType, QString&) override { return false; }
  bool IsUinHaveRight(unsigned long long, Zuz::RoleRight::RightType) override { return false; }
  const Zuz::MemberInfo* GetMemberInfo(unsigned long long uin) override {
    return self && uin == self->uin ? &*self : nullptr;
  }
  bool IsManagerOrTeacher(Zuz::RoleType) override { return false; }
  void MonitorSelfRight(Zuz::RoleRight::RightType, CCoreControllerBase*, RightCallback) override {}
  void RequestMemberListTotalCountAsync(CZuzFunction<void(unsigned int)>) override {}

  std::optional<Zuz::MemberInfo> self;
  Zuz::Members members;
  Zuz::HistoryMembers history;
};

// The defaults are a teacher's view with a member list that lacks the own user; each case names
// only what differs.
struct Case {
  const char* name;
  bool teacherView = true;
  bool classroomSaysTeacher = false;
  bool memberList = true;
  int selfRole = -1;  // -1: the list lacks the own user.
  bool switchable = false;
  bool small = false;
  bool may = false;  // The silent decision; the ask may let more through.
  bool askGoesOn = false;
  bool refusalShown = false;
};

class AssistantRule : public KestrelTest, public testing::WithParamInterface<Case> {
 protected:
  CCoreClassControllerBase& Open(const Case& c) {
    CCoreClassControllerBase* classroom =
        OpenClassRoom(CZuzContext::kCourse | (c.teacherView ? CZuzContext::kTeacherOrMgr : CZuzContext::kStudent));
    CZuzContext* context = classroom->GetZuzContext();
    window_.resize(400, 300);
    context->SetContextMainWnd(&window_);
    // Controllers are created only where the case wants them, so that a lookup that finds nothing
    // is tested too.
    if (c.classroomSaysTeacher) CreateController<ClassRoomStandIn, IUIClassRoomController>(context);
    if (c.memberList) {
      auto* members = CreateController<MembersStandIn, IMemberListAndRoleRightCoreController>(context);
      // The own user has the same uin in all cases, even as an assistant; only the role changes.
      if (c.selfRole >= 0) members->self = Zuz::MemberInfo{.role = c.selfRole, .uin = service::Directory::kTeacher};
    }
    auto& info = context->GetMiutableContextExtInfoStruct();
    info.bIsSwitchableRoom = c.switchable;
    info.bCurIsSmallRoom = c.small;
    return *classroom;
  }

  // Answers the next box that says `text` with `button`, and notes that it came.
  void AnswerBox(const QString& text, const QString& button) {
    // Has to be called before the function under test, since the timer fires inside the box's own
    // event loop. Text and button are captured by value because this function has returned by
    // then.
    QTimer::singleShot(0, [this, text, button] {
      AwaitBox(text).DoClickButton(button);
      answered_ = true;
    });
  }

  QWidget window_;
  bool answered_ = false;
};

TEST_P(AssistantRule, DecidesAndAsksAsTheClassroomGrants) {
  const Case& c = GetParam();
  CCoreClassControllerBase& asker = Open(c);
  // Asked before any answer is queued, as this decision must not open a box.
  EXPECT_EQ(IsAssistCanUserTeacherFunctions(&asker), c.may);
  if (c.refusalShown) AnswerBox(kRefusal, "确认");
  EXPECT_EQ(AskAssistUserTeacherFunctions(&asker, kRefusal), c.askGoesOn);
  test_support::ProcessEvents();
  // Where a refusal is expected, this shows that the box really came and was answered.
  EXPECT_EQ(answered_, c.refusalShown);
}

// The two room flags work together. An assistant in a switchable room that is not small gets no
// silent permission, yet the ask goes on without a box. With both flags set both calls allow it,
// and with the small flag alone the refusal appears as if neither were set.
INSTANTIATE_TEST_SUITE_P(
    Cases, AssistantRule,
    testing::Values(
        Case{.name = "student", .teacherView = false, .askGoesOn = true},
        Case{.name = "classroom_teacher", .classroomSaysTeacher = true, .may = true, .askGoesOn = true},
        Case{.name = "no_member_list", .memberList = false, .may = true, .askGoesOn = true},
        Case{.name = "not_listed", .may = true, .askGoesOn = true},
        Case{.name = "listed_teacher", .selfRole = Zuz::RT_Teacher, .may = true, .askGoesOn = true},
        Case{.name = "assistant", .selfRole = Zuz::RT_Assistant, .refusalShown = true},
        Case{.name = "assistant_large_room", .selfRole = Zuz::RT_Assistant, .switchable = true, .askGoesOn = true},
        Case{.name = "assistant_small_room",
             .selfRole = Zuz::RT_Assistant,
             .switchable = true,
             .small = true,
             .may = true,
             .askGoesOn = true},
        Case{.name = "assistant_small_flag_only", .selfRole = Zuz::RT_Assistant, .small = true, .refusalShown = true}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// Without an asker there is no classroom to consult, and both calls allow it.
TEST(AssistantRuleWithoutAsker, Allows) {
  EXPECT_TRUE(IsAssistCanUserTeacherFunctions(nullptr));
  EXPECT_TRUE(AskAssistUserTeacherFunctions(nullptr, kRefusal));
}

// Used with TEST_F despite its parameterised base, so GetParam() must not be called; the case goes
// to Open directly.
class AssistantRuleWithControl : public AssistantRule {
 protected:
  // As the window system reports it, so that the toolkit's modifier state follows.
  void HoldControl(bool down) {
    window_.show();
    // The key event is sent to the native window, whose handle is null until the widget has been
    // shown.
    ASSERT_TRUE(test_support::WaitFor([&] { return window_.windowHandle() && window_.isVisible(); }));
    if (down) {
      QTest::keyPress(window_.windowHandle(), Qt::Key_Control, Qt::ControlModifier);
    } else {
      QTest::keyRelease(window_.windowHandle(), Qt::Key_Control, Qt::NoModifier);
    }
    ASSERT_EQ(bool(QApplication::keyboardModifiers() & Qt::ControlModifier), down);
  }
};

TEST_F(AssistantRuleWithControl, HoldingControlAsksAndGoesOnOnlyWhenTheUserContinues) {
  // The same classroom as the case named assistant, which gets the refusal when Control is not
  // held.
  CCoreClassControllerBase& asker = Open(Case{.selfRole = Zuz::RT_Assistant});
  HoldControl(true);
  AnswerBox(kQuestion, "继续");
  EXPECT_TRUE(AskAssistUserTeacherFunctions(&asker, kRefusal));
  AnswerBox(kQuestion, "取消");
  EXPECT_FALSE(AskAssistUserTeacherFunctions(&asker, kRefusal));
  // Released so that the application's modifier state does not carry over into later tests of the
  // process.
  HoldControl(false);
  EXPECT_TRUE(answered_);
}

}  // namespace
