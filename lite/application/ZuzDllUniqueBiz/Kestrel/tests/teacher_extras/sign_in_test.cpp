/*
 * Runs the teacher's sign-in window against two kinds of service. SignInTest answers the sign-in
 * command itself from a small Server state, so tests can choose refusals, counts and names and can
 * push another teacher's sign-in. ServedSignInTest uses the local service's own sign-in instead.
 * In both, a start request leads to repeated collections that fill the counts and name lists, and
 * the class end event asks before it breaks off a running sign-in. State shared with the service's
 * threads is touched by the tests under the service's lock.
 */
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>

#include "lite/application/Brisa/ZuzWidgets/msg_box_widget.h"
#include "lite/application/Brisa/ZuzWidgets/toast_widget.h"
#include "lite/application/Brisa/interfaces/classroom_window.h"
#include "lite/application/Brisa/tests/client/classroom_window_double.h"
#include "lite/application/Brisa/util/core/server_time.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/attend_sign_in.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/notices.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/teacher_toolbar.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/fixture/kestrel_test.h"
#include "lite/application/eduproto/proto/Cmd0x3e0.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x84.pb.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "tests/service/requests/classes.h"
#include "tests/service/tools/sign_ins.h"

namespace {

using service::Directory;
using test_support::WaitFor;
namespace sign = quillon::im::cs::cmd0x3e0;

// Differs from Directory::kTeacher, so a sign-in with this number counts as started by someone
// else.
constexpr uint64_t kOtherTeacher = 20002;

using ClassRoomWindow = ClassRoomWindowDouble;

// Stands in for the toolbar, which the sign-in needs for marking its button. Only the active marks
// are recorded; the other calls do nothing or answer null or false.
struct Toolbar : CCoreClassControllerBase, IUITopTeacherToolbarControlle {
  void InsertToolItem(TeaToolBarItem*) override {}
  void UpdateToolsLayout() override {}
  void GetButtonByName(const QString&, QWidget**) override {}
  TeaToolBarItem* GetToolItemByName(const QString&) override { return nullptr; }
  void SetButtonActiveStateByName(const QString& name, bool active) override { marked[name] = active; }
  void SetButtonEnableStateByName(const QString&, bool, const QString&) override {}
  bool SetRedPointStateAtButton(const QString&, bool, bool) override { return false; }
  void ExitCurrentShare() override {}
  void AppendExtraToolToToolBar(QWidget*) override {}
  void RemoveExtraToolFromToolBar(QWidget*) override {}
  bool IsPopupFrameShowed() override { return false; }
  bool StartPipShareFromUI(bool) override { return false; }
  bool StartScreenHeadPipShareFromUI(bool) override { return false; }
  // Last active state by button name. Looking up a name that was never marked adds it as false, so
  // an EXPECT_FALSE on it holds as well.
  std::map<QString, bool> marked;
};

// What the server knows of the class's sign-in; the test changes it under the service's lock.
struct Server {
  // These four are overwritten by an accepted start or by StartPush, and handed back in
  // information replies, so the client sees its own sign-in returned.
  uint32_t seq = 0;
  uint32_t seconds = 0;
  uint64_t teacher = 0;
  uint32_t total = 2;
  std::vector<std::pair<uint64_t, std::string>> signedIn;
  std::vector<std::pair<uint64_t, std::string>> notSigned = {{30001, "小明"}, {30002, "小红"}};
  bool tooLong = false;
  // Nonzero refuses a start and leaves the sign-in above unchanged.
  int startResult = 0;
  std::vector<uint32_t> endFlags;  // Of every information request.
};

// Polls the top-level windows for a visible toast with exactly this text, since toasts appear
// after a request has been answered.
bool ToastShows(const QString& text) {
  return WaitFor([&] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      const auto* label = dynamic_cast<CShowToast*>(window) ? window->findChild<QLabel*>("CShowToastText") : nullptr;
      if (label && window->isVisible() && label->text() == text) return true;
    }
    return false;
  });
}

class SignInTest : public KestrelTest {
 protected:
  SignInTest() {
    SetCommonPairs(R"({"net_request_check": "0"})");
    probe_ = OpenClassRoom();
    classWindow_ = CreateController<ClassRoomWindow, IUIClassRoomWindowController>(probe_->GetZuzContext());
    toolbar_ = CreateController<Toolbar, IUITopTeacherToolbarControlle>(probe_->GetZuzContext());
    // The sign-in window finds a shown classroom window of a definite size before it is loaded.
    classWindow_->window.resize(800, 600);
    classWindow_->window.show();
    // The handler is in place before the window is loaded, so a request made while loading would
    // already be answered from server_.
    commands_.Handle("0x3e0", [this](const service::Call& call) { return Answer(call); });
    window_ = &Load(IUIAttendSignInWndForFerlinController::xtml, Directory::kTermId);
    signIn_ = probe_->FindController<IUIAttendSignInWndForFerlinController>();
    if (!signIn_) throw std::runtime_error("no sign-in controller");
  }

  // The service's threads go on answering after the test; from now on without this fixture's state.
  ~SignInTest() override {
    commands_.Handle("0x3e0", [](const service::Call&) { return service::Reply::Lost(); });
  }

  // Plays the server for one request. Subcommand 1 starts a sign-in; any other is treated as a
  // request for information and answered from server_. It takes no lock itself.
  service::Reply Answer(const service::Call& call) {
    sign::ReqBody request;
    request.ParseFromString(call.body);
    sign::RspBody reply;
    reply.set_uint32_sub_cmd(2);
    const auto& asked = request.msg_subcmd0x2_req_sign();
    auto& answer = *reply.mutable_msg_subcmd0x2_rsp_sign();
    answer.set_uint32_sub_cmd(asked.uint32_sub_cmd());
    if (asked.uint32_sub_cmd() == 1) {
      reply.set_int32_result(server_.startResult);
      if (server_.startResult == 0) {
        server_.seq = asked.msg_subcmd0x1_req_startsign().uint32_seq();
        server_.seconds = asked.msg_subcmd0x1_req_startsign().uint32_lastseconds();
        // The caller becomes the starter, which later decides whose client may end the sign-in.
        server_.teacher = call.uin;
      }
      return service::Reply::Of(reply);
    }
    // Logged before the reply is built, so the number of flags is also the number of fetches,
    // which Fetches() relies on.
    server_.endFlags.push_back(asked.msg_subcmd0x3_req_getsigninfo().is_end());
    auto& info = *answer.mutable_msg_subcmd0x3_rsp_getsigninfo();
    info.set_uint32_seq(server_.seq);
    info.set_uint32_lastseconds(server_.seconds);
    info.set_uint64_teacher_uin(server_.teacher);
    info.set_uint32_total_num(server_.total);
    // The signed count follows the list, while the total is set apart. A test can therefore make
    // them disagree, such as 45 signed of 40.
    info.set_uint32_signed_num(static_cast<uint32_t>(server_.signedIn.size()));
    info.set_uint32_msg_too_long(server_.tooLong ? 1 : 0);
    for (const auto& [uin, name] : server_.signedIn) {
      auto& entry = *info.add_sign_stu_list();
      entry.set_uin(uin), entry.set_name(name);
    }
    for (const auto& [uin, name] : server_.notSigned) {
      auto& entry = *info.add_unsign_stu_list();
      entry.set_uin(uin), entry.set_name(name);
    }
    return service::Reply::Of(reply);
  }

  // Announces a sign-in the way the server does. The state is set first, so a fetch triggered by
  // the push already finds the same sign-in. The lock is released before sending.
  void StartPush(uint32_t seq, uint32_t seconds, uint64_t teacher, uint64_t storeSequence = 0) {
    {
      const auto lock = service_.Lock();
      server_.seq = seq, server_.seconds = seconds, server_.teacher = teacher;
    }
    quillon::im::s2c::msgtype0x210::submsgtype0x84::MsgBody push;
    push.set_uint32_sub_cmd(2);
    push.mutable_msg_subcmd0x2_signsheet()->set_uint32_sub_cmd(1);
    auto& start = *push.mutable_msg_subcmd0x2_signsheet()->mutable_msg_subcmd0x1_startsign();
    start.set_uint32_seq(seq), start.set_uint32_lastseconds(seconds), start.set_uint64_teacher_uin(teacher);
    start.set_uint32_total_num(2), start.set_uint32_tid(Directory::kTermId);
    // The store sequence orders pushes: one with a lower number than the last is stale and is
    // dropped, as 4 after 5 is.
    commands_.Send(Directory::kTeacher,
                   {.command = "0x84", .body = push.SerializeAsString(), .store_sequence = storeSequence});
    Settle();
  }

  void Click(const QString& name) { Child<QPushButton>(*window_, name).click(); }
  QString Text(const QString& name) { return Child<QLabel>(*window_, name).text(); }
  QPushButton& Button(const QString& name) { return Child<QPushButton>(*window_, name); }
  bool ShowsResult() { return Child<QWidget>(*window_, "frm_attendSignInResult").isVisible(); }
  size_t Fetches() {
    const auto lock = service_.Lock();
    return server_.endFlags.size();
  }
  // Clicks a button in a message box that is yet to open. Call it before firing the event: the box
  // holds up FireEvent until it is answered, so the click has to be queued and run from the event
  // loop meanwhile.
  void Answer(const QString& boxText, const QString& button) {
    QTimer::singleShot(0, [this, boxText, button] {
      for (QPushButton* candidate : AwaitBox(boxText).findChildren<QPushButton*>()) {
        if (candidate->text() == button) return (void)candidate->click();
      }
      // Reached when the box is there but has no button with that text.
      ADD_FAILURE() << "no button " << button.toStdString();
    });
  }

  CCoreClassControllerBase* probe_ = nullptr;
  ClassRoomWindow* classWindow_ = nullptr;
  Toolbar* toolbar_ = nullptr;
  QWidget* window_ = nullptr;
  IUIAttendSignInWndForFerlinController* signIn_ = nullptr;
  // Used by the service's threads through Answer, so tests lock the service before changing or
  // reading it.
  Server server_;
};

TEST_F(SignInTest, TheTeacherStartsASignInAndWatchesTheCountsAndNames) {
  signIn_->ShowOrHideSignInWnd();
  ASSERT_TRUE(window_->isVisible());
  EXPECT_EQ(window_->size(), QSize(450, 296));
  EXPECT_EQ(Text("st_waitingTips1"), "发起全员签到");
  Click("btn_60s AttendSignIn_TimeSelectBtn");
  Screenshot(*window_, "sign_in_start");
  Click("btn_start ZuzSmallBtn");
  ASSERT_TRUE(WaitFor([&] { return ShowsResult(); }));
  EXPECT_EQ(window_->size(), QSize(450, 448));
  EXPECT_EQ(Text("st_waitingTips1"), "签到学员");
  sign::ReqBody start;
  // The first command sent is the start request, as nothing is fetched before a sign-in exists.
  ASSERT_TRUE(start.ParseFromString(commands_.Calls("0x3e0").front().body));
  EXPECT_EQ(start.msg_subcmd0x2_req_sign().msg_subcmd0x1_req_startsign().uint32_lastseconds(), 60u);
  // The client sends no total of its own; the 2 shown below comes from the server's information
  // reply.
  EXPECT_EQ(start.msg_subcmd0x2_req_sign().msg_subcmd0x1_req_startsign().uint32_total_num(), 0u);
  EXPECT_EQ(start.msg_subcmd0x2_req_sign().msg_subcmd0x1_req_startsign().uint32_tid(), Directory::kTermId);
  EXPECT_TRUE(Button("btn_end ZuzSmallBtn").text().startsWith("签到中 ("));
  // While the time runs, this button is just a countdown and cannot be pressed.
  EXPECT_FALSE(Button("btn_end ZuzSmallBtn").isEnabled());
  EXPECT_TRUE(toolbar_->marked["signIn"]);
  ASSERT_TRUE(WaitFor([&] { return Text("sta_collectCount") == "0 / 2"; }));
  EXPECT_EQ(Text("stp_notSignedStuNameListContainer"), "小明、小红");

  // One student signs in; the next collection, 6 s later, shows it.
  {
    const auto lock = service_.Lock();
    server_.signedIn = {{30001, "小明"}};
    // Markup in a name has to appear letter for letter, so the label must be plain text. Rich text
    // would swallow the tags and make the name bold.
    server_.notSigned = {{30002, "<b>小红</b>"}};
  }
  ASSERT_TRUE(WaitFor([&] { return Text("sta_collectCount") == "1 / 2"; }));
  EXPECT_EQ(Text("stp_SignedStuNameListContainer"), "小明");
  EXPECT_EQ(Text("stp_notSignedStuNameListContainer"), "<b>小红</b>");
  EXPECT_EQ(Child<QLabel>(*window_, "stp_notSignedStuNameListContainer").textFormat(), Qt::PlainText);
  EXPECT_EQ(Text("sta_SignedStuNum"), "(1)");
  EXPECT_EQ(Text("sta_notSignStuNum"), "(1)");
  // One of two signed in is 50 percent.
  EXPECT_EQ(Child<QProgressBar>(*window_, "signin_prog_collect").value(), 50);
  Screenshot(*window_, "sign_in_running");

  // Closing is refused while it runs.
  window_->close();
  AwaitBox("【全员签到】活动进行中，请先等签到结束后关闭窗口。");
  EXPECT_TRUE(window_->isVisible());
}

// The class end asks while the sign-in runs: "否" keeps the class, "是" ends the sign-in with the class.
TEST_F(SignInTest, EndingTheClassDuringASignInAsks) {
  signIn_->ShowOrHideSignInWnd();
  Click("btn_start ZuzSmallBtn");
  // Waits for the first collection as well, so the sign-in is fully running when the class end
  // arrives.
  ASSERT_TRUE(WaitFor([&] { return ShowsResult() && Fetches() == 1; }));

  // bCancel is the listener's answer to whoever fired the event: true keeps the class going.
  IUIClassEndControllerForTeacher::Evt_PreClassEnd keep;
  Answer("【全员签到】活动进行中，是否直接结束上课？", "否");
  probe_->FireEvent(keep);
  EXPECT_TRUE(keep.bCancel);
  EXPECT_TRUE(window_->isVisible());
  EXPECT_TRUE(toolbar_->marked["signIn"]);

  // A fresh event, since the first one still carries bCancel = true.
  IUIClassEndControllerForTeacher::Evt_PreClassEnd end;
  Answer("【全员签到】活动进行中，是否直接结束上课？", "是");
  probe_->FireEvent(end);
  EXPECT_FALSE(end.bCancel);
  EXPECT_FALSE(window_->isVisible());
  ASSERT_TRUE(WaitFor([&] { return !toolbar_->marked["signIn"]; }));
  const auto lock = service_.Lock();
  // The last request carries the end flag because this teacher started the sign-in; compare the 0
  // expected for another teacher's.
  EXPECT_EQ(server_.endFlags.back(), 1u) << "the starter's client ends it";
}

// Another teacher's sign-in that ended already: followed, counted down at once, fetched without ending it.
TEST_F(SignInTest, AnotherTeachersSignInIsFollowedAndFinishes) {
  const uint32_t now = Zuz::Core::GetServerTimeInSecondAsDword();
  // Started 100 s ago and lasting 30 s, it ended 70 s before the push arrives, so the window goes
  // straight to the finished state with its restart button.
  StartPush(now - 100, 30, kOtherTeacher, 5);
  EXPECT_TRUE(ToastShows("老师 20002 发起了签到"));
  ASSERT_TRUE(WaitFor([&] { return Button("btn_restart ZuzSmallBtn").isVisibleTo(window_); }));
  // The countdown and restart buttons take turns: one is shown while the other is hidden.
  EXPECT_FALSE(Button("btn_end ZuzSmallBtn").isVisibleTo(window_));
  EXPECT_FALSE(toolbar_->marked["signIn"]);
  {
    const auto lock = service_.Lock();
    ASSERT_FALSE(server_.endFlags.empty());
    EXPECT_EQ(server_.endFlags.back(), 0u) << "only the starter's client ends a sign-in";
  }
  // A stale push, and a push of the same sign-in, start nothing.
  const size_t fetched = Fetches();
  StartPush(now - 100, 30, kOtherTeacher, 4);
  StartPush(now - 100, 30, kOtherTeacher, 5);
  // Gives a wrongly started fetch time to show up before the count is compared.
  Settle();
  EXPECT_EQ(Fetches(), fetched);
  // The window opens on the start frame again after a finished sign-in.
  signIn_->ShowOrHideSignInWnd();
  ASSERT_TRUE(window_->isVisible());
  EXPECT_FALSE(ShowsResult());
}

TEST_F(SignInTest, ALargeClassShowsTheHintInsteadOfNames) {
  {
    const auto lock = service_.Lock();
    server_.tooLong = true;
    server_.total = 40;
    server_.notSigned = {};
    // 31000 up to but not including 31045 makes 45 students, more than the total of 40. Their
    // names are empty, as in a reply too long to carry them.
    for (uint64_t uin = 31000; uin < 31045; ++uin) server_.signedIn.push_back({uin, ""});
  }
  const uint32_t now = Zuz::Core::GetServerTimeInSecondAsDword();
  // Pushed in this teacher's own name and still running, with 120 s left.
  StartPush(now, 120, Directory::kTeacher);
  ASSERT_TRUE(WaitFor([&] { return Child<QLabel>(*window_, "sta_NumsLimitHint").isVisibleTo(window_); }));
  EXPECT_FALSE(Child<QScrollArea>(*window_, "ChartStackPanelWithScroll").isVisibleTo(window_));
  // No member list, so the total becomes the signed count.
  EXPECT_EQ(Text("sta_collectCount"), "45 / 45");
}

TEST_F(SignInTest, RefusedStartsSayWhy) {
  signIn_->ShowOrHideSignInWnd();
  {
    const auto lock = service_.Lock();
    // Result 12 says that an earlier round is still going. It is shown as a toast, and the start
    // frame is enabled again so the teacher can retry.
    server_.startResult = 12;
  }
  Click("btn_start ZuzSmallBtn");
  // The gap after the comma is a no-break space; an ordinary one would not match.
  EXPECT_TRUE(ToastShows("上一轮签到还没结束,\u00A0请等待下一轮签到(042-112.15)"));
  EXPECT_TRUE(Child<QWidget>(*window_, "frm_attendSignInStart").isEnabled());
  {
    const auto lock = service_.Lock();
    // Result 17 is shown in a message box rather than a toast.
    server_.startResult = 17;
  }
  Click("btn_start ZuzSmallBtn");
  AwaitBox("温馨提示：由于您直播间里当前人数较多，签到功能暂停使用。");
  // The scripted reply takes the place of the handler's: the toast names 9508, although
  // startResult is still 17.
  commands_.Script("0x3e0", {.code = 9508});
  Click("btn_start ZuzSmallBtn");
  EXPECT_TRUE(ToastShows("开始签到失败,code:9508(网络超时,请检查网络)"));
  // None of the three refusals may switch the window to the result frame.
  EXPECT_FALSE(ShowsResult());
}

}  // namespace

namespace {

// The teacher's window against the local service's sign-in: two students are present and one signs in.
class ServedSignInTest : public KestrelTest {
 protected:
  ServedSignInTest() {
    SetCommonPairs(R"({"net_request_check": "0"})");
    // The service's own sign-in answers here, so counts, names and timing come from its state
    // rather than from a handler in the test.
    service_.Use<service::SignIns>();
    {
      const auto lock = service_.Lock();
      auto& present = service_.Use<service::Classes>().states[Directory::kTermId].present;
      // Three accounts are present but the total shown is 2, as the teacher is not counted.
      present = {Directory::kTeacher, Directory::kStudents[0], Directory::kStudents[1]};
    }
    probe_ = OpenClassRoom();
    classWindow_ = CreateController<ClassRoomWindowDouble, IUIClassRoomWindowController>(probe_->GetZuzContext());
    CreateController<Toolbar, IUITopTeacherToolbarControlle>(probe_->GetZuzContext());
    classWindow_->window.show();
    window_ = &Load(IUIAttendSignInWndForFerlinController::xtml, Directory::kTermId);
    probe_->FindController<IUIAttendSignInWndForFerlinController>()->ShowOrHideSignInWnd();
  }
  QString Text(const QString& name) { return Child<QLabel>(*window_, name).text(); }

  CCoreClassControllerBase* probe_ = nullptr;
  ClassRoomWindowDouble* classWindow_ = nullptr;
  QWidget* window_ = nullptr;
};

TEST_F(ServedSignInTest, OneOfTwoSignsInAndTheClassEndAsks) {
  // No duration is chosen, so the start uses the window's default.
  Child<QPushButton>(*window_, "btn_start ZuzSmallBtn").click();
  ASSERT_TRUE(WaitFor([&] { return Text("sta_collectCount") == "0 / 2"; }));
  QString first;
  QString second;
  {
    const auto lock = service_.Lock();
    // Signs the student in directly in the service's state; the window learns of it at its next
    // collection.
    service_.Use<service::SignIns>().sign_ins[Directory::kTermId].signed_in.insert(Directory::kStudents[0]);
    // The expected names are looked up by account number, so the test does not depend on the
    // nicknames in the directory.
    for (const service::Account& account : service_.directory().accounts) {
      if (account.uin == Directory::kStudents[0]) first = QString::fromStdString(account.nickname);
      if (account.uin == Directory::kStudents[1]) second = QString::fromStdString(account.nickname);
    }
  }
  // A 30 s sign-in collects every 5 s.
  ASSERT_TRUE(WaitFor([&] { return Text("sta_collectCount") == "1 / 2"; }));
  EXPECT_EQ(Text("stp_SignedStuNameListContainer"), first);
  EXPECT_EQ(Text("stp_notSignedStuNameListContainer"), second);
  Screenshot(*window_, "sign_in_served");

  IUIClassEndControllerForTeacher::Evt_PreClassEnd keep;
  // Queued before FireEvent, which does not return until the box has been answered.
  QTimer::singleShot(0, [this] {
    for (QPushButton* button : AwaitBox("【全员签到】活动进行中，是否直接结束上课？").findChildren<QPushButton*>()) {
      if (button->text() == "否") return (void)button->click();
    }
  });
  probe_->FireEvent(keep);
  EXPECT_TRUE(keep.bCancel);
  // Refusing to end the class leaves the countdown button on screen.
  EXPECT_TRUE(Child<QPushButton>(*window_, "btn_end ZuzSmallBtn").isVisible()) << "the sign-in goes on";
}

}  // namespace
