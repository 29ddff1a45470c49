#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidgetAction>

#include "lite/application/Brisa/ZuzWidgets/msg_box_widget.h"
#include "lite/application/Brisa/ZuzWidgets/text_input_dialog.h"
#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/interfaces/hands_up.h"
#include "lite/application/Brisa/interfaces/member_list.h"
#include "lite/application/Brisa/module/webkit/base/web_kit_controller_base.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/MemberListCoreController/MemberContextMenu/member_context_menu_controller.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/members/members_fixture.h"
#include "lite/application/eduproto/proto/Cmd0x3a0.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x59.pb.h"
#include "tests/service/classroom/hands_up.h"
#include "tests/service/classroom/members.h"

namespace {

using service::Directory;
using test_support::WaitFor;
using Items = std::vector<std::string>;

std::string BeginPush() {
  quillon::im::s2c::msgtype0x210::submsgtype0x59::MsgBody push;
  push.set_uint32_subcmd(1);
  auto& begun = *push.mutable_msg_subcmd0x1_push_attendclass();
  begun.set_uint64_uin(Directory::kTeacher);
  begun.set_str_course_abs_id(std::to_string(Directory::kTermId));
  begun.set_uint32_class_time(1700000000);
  return push.SerializeAsString();
}

// The guests that the fixture lists.
constexpr quint64 kGuest = 900000;
constexpr quint64 kOtherGuest = kGuest + 1;
// A student of the course, whom the hands-up service may call.
constexpr quint64 kStudent = Directory::kStudents[0];

class MemberMenuTest : public MembersTest {
 protected:
  CMemberContextMenuCoreController& menus() {
    return *dynamic_cast<CMemberContextMenuCoreController*>(
        classroom->FindController<IMemberContextMenuCoreController>());
  }
  IMemberListAndRoleRightCoreController& members() {
    return *classroom->FindController<IMemberListAndRoleRightCoreController>();
  }
  // As the chat page asks for it.
  QMenu* Open(quint64 uin, const QString& more = {}) {
    const QString member = QString(R"({"uin": %1, "role": 6, "uinType": 0, "loginType": 4, "sex": 1, "label": [2],
        "nickname": "旁听", "remark": "旧备注" %2})")
                               .arg(uin)
                               .arg(more);
    // A popup closes itself when another window becomes active, which under load can happen after the page asked, and
    // the menu deletes itself on closing: ask again until one stays open.
    Ask(member);
    (void)WaitFor([&] {
      if (!menus().CurrentMenu()) Ask(member);
      test_support::ProcessEvents();
      return menus().CurrentMenu() && menus().CurrentMenu()->isVisible();
    });
    return menus().CurrentMenu();
  }
  // The chat page's call, in the classroom's context.
  void Ask(const QString& member) {
    auto* chat = dynamic_cast<CUIZuzWebKitControllerBase*>(
        classroom->GetZuzContext()->FindController("IUIWebChatAreaController", {}, false));
    ASSERT_TRUE(chat);
    QString answer;
    chat->OnWebJsCall("PopupMemberContextMenu", member, answer);
  }
  // Waits until the server's list and role rights have come.
  bool Listed() {
    return WaitFor([&] {
      return members().GetCurrentAllMembers().contains(kGuest) && members().IsUinHaveRight(Directory::kTeacher, 22);
    });
  }
  void Choose(QMenu& menu, const QString& name) {
    QAction* action = ActionOf(menu, name);
    ASSERT_TRUE(action->isEnabled()) << name.toStdString();
    action->trigger();
  }
  // Runs once the next nested event loop has started.
  void Later(std::function<void()> step) { QTimer::singleShot(0, window, std::move(step)); }
  static void Click(CZuzMsgBoxWidget& box, const QString& text) {
    for (auto* button : box.findChildren<QAbstractButton*>()) {
      if (button->text() == text && button->isVisible()) return button->click();
    }
    throw std::runtime_error("no button " + text.toStdString());
  }
};

TEST_F(MemberMenuTest, ATeacherGetsTheItemsOfTheRightsAndRolesInOrder) {
  ASSERT_TRUE(Listed());
  QMenu* menu = Open(kGuest);
  ASSERT_TRUE(menu);
  ASSERT_TRUE(WaitFor([&] { return menu->isVisible(); }));
  // Details, labels, remark and profile; the temporary chat; the roll calls' separator, without the roll calls until
  // the class has begun and their configuration has come; the ban and the black list.
  EXPECT_EQ(Entries(*menu), (Items{"ViewStuDetails", "MenuItem_StudentTag", "SyncStuNoteName", "LookOverInfo", "-",
                                   "SendMessage", "-", "-", "BanSpeak", "AddToBlackList"}));
  EXPECT_EQ(ActionOf(*menu, "SendMessage")->text(), "发送Zoq临时会话");
  Screenshot(*menu, "member_menu");

  // A banned member on the black list: the ban is lifted only from the list's side.
  permissions->banned.insert(kGuest);
  permissions->blackList.insert(kGuest);
  menu = Open(kGuest, R"(, "btnList": [{"id": "mine", "text": "页面的", "callback": "onMine"}])");
  ASSERT_TRUE(menu);
  const Items entries = Entries(*menu);
  ASSERT_GE(entries.size(), 3u);
  EXPECT_EQ(Items(entries.end() - 3, entries.end()), (Items{"!BanSpeak", "RemoveFromBlackList", "mine"}));
  EXPECT_EQ(ActionOf(*menu, "BanSpeak")->text(), "解除本课程禁言");
  EXPECT_EQ(ActionOf(*menu, "mine")->data().toString(), "onMine");
}

TEST_F(MemberMenuTest, GuestsTeachersAndOneselfGetLessOrNothing) {
  ASSERT_TRUE(Listed());
  // A guest: none of the items that need an account.
  const QString guest = R"({"uin": 900001, "role": 6, "uinType": 1001, "loginType": 3, "nickname": "游客"})";
  Ask(guest);
  ASSERT_TRUE(menus().CurrentMenu());
  EXPECT_EQ(Entries(*menus().CurrentMenu()), (Items{"-"}));

  // Teachers and oneself: no menu, though the target is kept.
  for (const auto& [uin, role] :
       {std::pair<quint64, int>{900002, 2}, std::pair<quint64, int>{Directory::kTeacher, 6}}) {
    menus().CurrentMenu()->close();
    test_support::ProcessEvents();
    ASSERT_FALSE(menus().CurrentMenu());
    Ask(QString(R"({"uin": %1, "role": %2})").arg(uin).arg(role));
    QMenu* menu = menus().CurrentMenu();
    EXPECT_TRUE(!menu || !menu->isVisible());
    if (!menu) Open(kGuest);
  }

  // Sale mode needs the text "1".
  for (const auto& [sale, shown] : {std::pair{R"("1")", true}, std::pair{"1", false}}) {
    QMenu* menu = Open(kGuest, QString(R"(, "more_info": {"sale": %1, "saleSendPMCallback": "onPM"})").arg(sale));
    ASSERT_TRUE(menu);
    const Items entries = Entries(*menu);
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "SendPrivateMessage"), shown ? 1 : 0) << sale;
  }
}

// The remark goes to the server, which tells the class; the member list then holds it.
TEST_F(MemberMenuTest, ARemarkTakesEffect) {
  ASSERT_TRUE(Listed());
  QMenu* menu = Open(kGuest);
  ASSERT_TRUE(menu);
  Later([&] {
    CZuzTextInputDialog* dialog = nullptr;
    ASSERT_TRUE(WaitFor([&] {
      for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<CZuzTextInputDialog*>(top); found && found->isVisible()) dialog = found;
      }
      return dialog != nullptr;
    }));
    auto* field = dialog->findChild<QLineEdit*>();
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), "旧备注");
    Screenshot(*dialog, "remark_dialog");
    field->setText("班长 & <b>小安</b>");
    for (auto* button : dialog->findChildren<QAbstractButton*>()) {
      if (button->text() == "确认") button->click();
    }
  });
  Choose(*menu, "SyncStuNoteName");
  ASSERT_TRUE(WaitFor([&] {
    const Zuz::MemberInfo* member = members().GetMemberInfo(kGuest);
    return member && member->remark == "班长 & <b>小安</b>";
  }));
  EXPECT_EQ(DataReports("edit_nickname_click").size(), 1u);
  auto lock = service_.Lock();
  EXPECT_EQ(service_.Use<service::Members>().remarks.at({Directory::kTermId, kGuest}), "班长 & <b>小安</b>");
}

// A menu opened on another member while the box asks leaves the choice with the member it was made for.
TEST_F(MemberMenuTest, AConfirmedKickOrBanListEntryActsOnTheMemberItWasChosenFor) {
  ASSERT_TRUE(Listed());
  struct Row {
    const char* item;
    const char* question;
    std::vector<uint64_t> PermissionsStandIn::*calls;
    const char* report;
  };
  for (const Row& row : {Row{"AddToBlackList", "是否确认让此学生在机构所有免费课禁言",
                             &PermissionsStandIn::blackListToggled, "toastban_enlist_click"}}) {
    SCOPED_TRACE(row.item);
    QMenu* menu = Open(kGuest);
    ASSERT_TRUE(menu);
    Later([&] {
      CZuzMsgBoxWidget& box = AwaitBox(row.question);
      Open(kOtherGuest);
      Click(box, "确定");
    });
    Choose(*menu, row.item);
    EXPECT_EQ(permissions->*row.calls, std::vector<uint64_t>{kGuest});
    EXPECT_EQ(menus().LastTarget().uin, kOtherGuest);
  }

  // Adding never takes a member off the list who got onto it meanwhile.
  permissions->blackListToggled.clear();
  QMenu* menu = Open(kOtherGuest);
  Later([&] {
    CZuzMsgBoxWidget& box = AwaitBox("是否确认让此学生在机构所有免费课禁言");
    permissions->blackList.insert(kOtherGuest);
    Click(box, "确定");
  });
  Choose(*menu, "AddToBlackList");
  EXPECT_TRUE(permissions->blackListToggled.empty());
  EXPECT_EQ(DataReports("toastban_enlist_click").size(), 2u);
}

// A call to answer that the page adds goes out with the hands list's session.
TEST_F(MemberMenuTest, ACallToAnswerFromThePageGoesToTheServer) {
  ASSERT_TRUE(Listed());
  QMenu* menu = Open(kGuest, R"(, "btnList": [{"id": "AudioCallStudent", "text": "点名答题", "callback": "onCall"}])");
  ASSERT_TRUE(menu);
  commands_.ForgetCalls();
  Choose(*menu, "AudioCallStudent");
  Settle();
  std::vector<quillon::im::cs::cmd0x3a0::SubCmd0x6ReqCall> calls;
  for (const service::Call& call : commands_.Calls("0x3a0")) {
    quillon::im::cs::cmd0x3a0::ReqBody request;
    if (request.ParseFromString(call.body) && request.uint32_sub_cmd() == 6)
      calls.push_back(request.msg_subcmd0x6_req_call());
  }
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].uint64_uin(), kGuest);
  EXPECT_EQ(calls[0].uint32_mode(), 0u);
  EXPECT_EQ(calls[0].str_course_abs_id(), std::to_string(Directory::kTermId));
  EXPECT_EQ(calls[0].str_remark(), "旧备注");
}

// The roll call invites the student through the hands-up service.
TEST_F(MemberMenuTest, ARollCallInvitesTheStudentOnceTheClassHasBegun) {
  ASSERT_TRUE(Listed());
  {
    auto lock = service_.Lock();
    auto& user = service_.Use<service::HandsUp>().rooms[Directory::kTermId].users[kStudent];
    // Listed to the teacher: the student turned down an earlier call.
    user.state = zuz_handup::UHS_REFUSED;
    user.mic_state = zuz_handup::DEV_OPEN;
    user.camera_state = zuz_handup::DEV_OPEN;
  }
  auto* handsUp = classroom->FindController<IHandsUpV2CoreController>();
  zuz_handup::RoomRollCallCfg config;
  ASSERT_FALSE(handsUp->GetHandupV2ButtonStatus(config));
  classroom->FindController<IUIClassRoomController>()->ClassBegin();
  Settle();
  // As the server tells the class.
  commands_.Send(Directory::kTeacher, {.command = "0x59", .body = BeginPush()});
  ASSERT_TRUE(WaitFor([&] { return classroom->FindController<IUIClassRoomController>()->IsClassBegin(); }));
  ASSERT_TRUE(WaitFor([&] { return handsUp->GetHandupV2ButtonStatus(config); }));
  ASSERT_TRUE(WaitFor([&] {
    IHandsUpV2CoreController::User_Handup_State state;
    bool noMic = false, noCamera = false;
    return handsUp->GetHandsUpUserInfo(kStudent, state, noMic, noCamera);
  }));
  QMenu* menu = Open(kStudent);
  ASSERT_TRUE(menu);
  EXPECT_EQ(Entries(*menu)[7], "AudioPickUser");
  EXPECT_EQ(Entries(*menu)[8], "VideoPickUser");
  Screenshot(*menu, "member_menu_roll_call");
  Choose(*menu, "AudioPickUser");
  ASSERT_TRUE(WaitFor([&] {
    auto lock = service_.Lock();
    return service_.Use<service::HandsUp>().rooms[Directory::kTermId].users[kStudent].state == zuz_handup::UHS_WAITING;
  }));
  EXPECT_EQ(DataReports("click_member_voice-call").size(), 1u);
}

}  // namespace

namespace {

class LabelPickerTest : public MemberMenuTest {
 protected:
  LabelPickerTest() {
    tags->descriptions = {{1, "认真"}, {3, "十个字长的学生标签呀"}, {20, "好"}, {21, "不在范围"}};
    tags->known = {{kGuest, {3}}, {kOtherGuest, {0, 1, 20}}};
  }
  QWidget& Picker() { return *dynamic_cast<QWidgetAction*>(LabelMenu().actions().at(0))->defaultWidget(); }
  QMenu& LabelMenu() { return *menus().CurrentMenu()->findChild<QMenu*>("MenuItem_StudentTag"); }
  QString Title() { return Picker().findChild<QLabel*>("toptextlable")->text(); }
  QPushButton& Label(int number) { return *Picker().findChild<QPushButton*>(QString::number(number)); }
};

TEST_F(LabelPickerTest, ThePickerShowsTheStudentsLabelsAndSendsTheChangedList) {
  ASSERT_TRUE(Listed());
  ASSERT_TRUE(Open(kGuest));
  // Labels 1 to 20 that the class defines, the widest description setting the width.
  std::vector<QString> shown;
  for (auto* button : Picker().findChildren<QPushButton*>()) {
    if (button->objectName() != "gotoBackStageBtn") shown.push_back(button->objectName());
  }
  EXPECT_EQ(shown, (std::vector<QString>{"1", "3", "20"}));
  EXPECT_EQ(Picker().width(), 14 * 10 + 37);
  EXPECT_EQ(Title(), "   正在同步当前学生标签");
  EXPECT_FALSE(Label(1).isEnabled());

  // A menu for another student before the first one's labels came: the late answer is dropped.
  ASSERT_TRUE(Open(kOtherGuest));
  tags->Answer(kGuest);
  EXPECT_EQ(Title(), "   正在同步当前学生标签");
  tags->Answer(kOtherGuest);
  EXPECT_EQ(Title(), "   选择标签(已选2个)");
  EXPECT_TRUE(Label(1).isEnabled());
  EXPECT_TRUE(Label(20).property("tagChecked").toBool());
  EXPECT_FALSE(Label(3).property("tagChecked").toBool());
  menus().CurrentMenu()->popup({200, 200});
  LabelMenu().popup({220, 220});
  ASSERT_TRUE(WaitFor([&] { return LabelMenu().isVisible(); }));
  test_support::ProcessEvents();
  Screenshot(Picker(), "label_picker");

  // A click adds an unchecked label, or removes a checked one, and closes the menu.
  Label(3).click();
  Label(20).click();
  ASSERT_EQ(tags->stored.size(), 2u);
  EXPECT_EQ(tags->stored[0], (std::pair<int64_t, std::vector<int>>{kOtherGuest, {0, 1, 20, 3}}));
  EXPECT_EQ(tags->stored[1], (std::pair<int64_t, std::vector<int>>{kOtherGuest, {0, 1, 3}}));
  test_support::ProcessEvents();
  EXPECT_FALSE(menus().CurrentMenu() && menus().CurrentMenu()->isVisible());
}

}  // namespace
