#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

#include "lite/application/Brisa/ZuzWidgets/msg_box_widget.h"
#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/interfaces/hands_up.h"
#include "lite/application/Brisa/tests/client/video_room_double.h"
#include "lite/application/Brisa/util/core/app_windows.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/core/identity.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/ClassRoomEntry/AbstractBaseUI/wave_delegate.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/HandsupV2/handsup_v2_core_controller.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/hands_up_video_list.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/fixture/classroom_stand_in.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/fixture/kestrel_test.h"
#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "platform/task/test_clock.h"

namespace {

using namespace std::chrono_literals;
using namespace zuz_handup;
using service::Directory;
using test_support::WaitFor;
using HandsUp = IHandsUpV2CoreController;
using Room = IVideoRoomCoreController;
using List = IUIHandsUpV2VideoListWinController;

constexpr quint64 kStudent = Directory::kStudents[0];
constexpr quint64 kOther = Directory::kStudents[1];

// The class has begun under the local teacher.
struct BegunClassRoom : ClassRoomStandIn {
  bool IsClassBegin() override { return true; }
  bool IsSelfTeacher() override { return Zuz::Core::GetSelfTinyID() == Directory::kTeacher; }
};

// Streams that have arrived, by decimal uin.
struct StreamsRoom : VideoRoomDouble {
  // Hands out a copy, so streams added by a test are seen at the next call.
  std::map<std::string, AVRoomUserState> GetCurrentRoomStreamTimeStamp() override { return streams; }
  std::map<std::string, AVRoomUserState> streams;
};

// Records the requests of the list's buttons and watchdogs; the test answers them.
struct HandsUpCore : CCoreClassControllerBase, HandsUp {
  // The arguments the tests look at, with the completion that keeps the request open until Answer.
  struct Request {
    Handup_Opt opt;
    std::vector<QString> uins;
    bool forAllStu;
    Dev_Opt mic;
    Completion done;
  };
  void TeacherSetUserHandsStateDetail(Handup_Opt opt, const std::vector<QString>& uins, bool forAllStu, bool, qint64,
                                      Dev_Opt mic, Dev_Opt, Completion done) override {
    // Storing the completion without calling it holds the list in its waiting state, where a test
    // can check, for example, that the mute button is disabled.
    requests.push_back({opt, uins, forAllStu, mic, std::move(done)});
  }
  void StudentSelfRequestHandsupOrDown(bool up, const QString&, Completion done) override {
    ownRequests.push_back(up ? "up" : "down");
    // One completion is kept, that of the latest up or down request; the one passed with a mute is
    // dropped and so never answered.
    ownDone = std::move(done);
  }
  void StudentSetSelfMicMuiteState(bool mute, Completion) override { ownRequests.push_back(mute ? "mute" : "unmute"); }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
  // These do nothing, and a completion given to them is never called. The queries find no
  // information, and a student may raise a hand.
  void TeacherSetUserHandsState(quint64 uin, Handup_Opt opt, Completion done) override {}
  void TeacherInviteUserHandsUp(const QList<stuHandupDetials>&, bool, Completion) override {}
  void TeacherSetRoomHandsUpState(bool, Completion) override {}
  void TeacherAgreeUserHandsUp(const QList<stuHandupDetials>&, bool, Completion) override {}
  void TeacherLetStudentDown(const QList<QString>&, Completion) override {}
  bool GetHandsUpUserInfo(quint64, User_Handup_State&, bool&, bool&) override { return false; }
  bool GetStudentHandsupOrInviteTypeInfo(quint64, bool&, bool&) override { return false; }
  bool GetHandupV2ButtonStatus(RoomRollCallCfg&) override { return false; }
  void StudentSelfHandsDown() override {}
  bool CanHandupStu() override { return true; }
#pragma GCC diagnostic pop

  // Answers the oldest request still open.
  void Answer(int code) {
    // Needs at least one open request. The completion is moved out and its entry erased before the
    // call, because the list may react with a new request, and that could move the vector's
    // elements while one of them is running.
    Completion done = std::move(requests.front().done);
    requests.erase(requests.begin());
    done(code);
  }
  std::vector<Request> requests;
  std::vector<std::string> ownRequests;
  Completion ownDone;
};

// The stage list of a classroom context with the real window and stand-ins for the controllers it talks to. The test
// clock moves the watchdogs.
class StageList : public KestrelTest {
 protected:
  // The local user decides the role: the teacher gets a teacher's context, anybody else a
  // student's.
  explicit StageList(quint64 self = Directory::kTeacher) : KestrelTest(self) {
    const bool teacher = self == Directory::kTeacher;
    classroom_ = OpenClassRoom(CZuzContext::kCourse | (teacher ? CZuzContext::kTeacherOrMgr : CZuzContext::kStudent));
    CZuzContext* context = classroom_->GetZuzContext();
    CreateController<BegunClassRoom, IUIClassRoomController>(context);
    room_ = CreateController<StreamsRoom, IVideoRoomCoreController>(context);
    core_ = CreateController<HandsUpCore, HandsUp>(context);
    Zuz::Core::CreateGFObjectInContext(context->GetContextID(), List::xtml, &window_);
    list_ = classroom_->FindController<List>();
    if (!window_ || !list_) throw std::runtime_error("no stage list");
  }

  // The key under which the local user's side knows the user.
  QString Key(quint64 uin) const {
    // The teacher's side uses the decimal uin as the key, a student's side its MD5 form.
    return Zuz::Core::GetSelfTinyID() == Directory::kTeacher ? QString::number(uin) : ZuzHandupV2::getUinMd5(uin);
  }

  // Reports one user's state as the hands-up controller would. The change carries both forms of
  // the key, so it works for either side.
  void Push(quint64 uin, User_Handup_State state, bool camera = true, bool mic = true, const QString& reason = {}) {
    HandsUp::ZuzUserStateChange change;
    change.state = state;
    change.uin = QString::number(uin);
    change.uinMd5 = ZuzHandupV2::getUinMd5(uin);
    change.cameraOpen = camera;
    change.micOpen = mic;
    change.optReason = reason;
    // The name ends in the uin modulo 100 without padding, so a uin ending in 07 gives 学生7. Item
    // finds users by this name, so the users of one test need different last two digits.
    change.baseInfo.set_nick_name("学生" + std::to_string(uin % 100));
    HandsUp::Evt_ZuzUserHandsUpV2StateChange event;
    event.forTeacher = Zuz::Core::GetSelfTinyID() == Directory::kTeacher;
    event.changes.push_back(change);
    classroom_->FireEvent(event);
  }

  // Searches anew at each call, since items come and go; null means that the user is not listed.
  QWidget* Item(quint64 uin) const {
    for (auto* root : window_->findChildren<QWidget*>("VideoItemRoot")) {
      const auto* name = root->findChild<QLabel*>("UserNameStatic");
      if (name && name->toolTip() == "学生" + QString::number(uin % 100)) return root;
    }
    return nullptr;
  }
  template <class Widget>
  Widget& Part(quint64 uin, const QString& name) const {
    QWidget* item = Item(uin);
    if (!item) throw std::runtime_error("not listed");
    return Child<Widget>(*item, name);
  }
  // As a user's click does, from the event loop.
  static void ClickBox(const QString& text, const QString& button) {
    for (QPushButton* candidate : AwaitBox(text).findChildren<QPushButton*>()) {
      if (candidate->text() == button)
        return (void)QMetaObject::invokeMethod(candidate, &QAbstractButton::click, Qt::QueuedConnection);
    }
    throw std::runtime_error("no button " + button.toStdString());
  }
  // The title bar's, not an item's.
  QToolButton& MuteAll() const {
    // The items' microphone buttons have the same object name, so the one wanted is the one that
    // does not lie under VideoParent.
    for (auto* button : window_->window()->findChildren<QToolButton*>("MicButton")) {
      if (!Child<QWidget>(*window_, "VideoParent").isAncestorOf(button)) return *button;
    }
    throw std::runtime_error("no mute-all button");
  }

  // Exists before the constructor body creates the list, so the watchdogs run by this clock from
  // the beginning.
  platform::task::TestClock clock_;
  CCoreClassControllerBase* classroom_ = nullptr;
  StreamsRoom* room_ = nullptr;
  HandsUpCore* core_ = nullptr;
  // The list's content; its window() is the top-level window with the title bar. Not cleared when
  // the window is destroyed, so a test that ends the stage watches a QPointer instead.
  QWidget* window_ = nullptr;
  List* list_ = nullptr;
};

TEST_F(StageList, AnInvitedUserWaitsWithTheTextUntilTheVideoComesAndTheMicrophoneLevelShows) {
  Push(kStudent, UHS_WAITING, true);
  ASSERT_TRUE(list_->IsStudentInList(Key(kStudent)));
  EXPECT_TRUE(window_->window()->isVisible());
  EXPECT_EQ(Part<QLabel>(kStudent, "HandsupInviteText").text(), "正在邀请视频…");
  EXPECT_EQ(Part<QToolButton>(kStudent, "HandsDownBtn").text(), "取消邀请");

  // The frame comes before the speaking state, as it may.
  QWidget frame;
  // The frame is handed over while the user is still waiting, and must be in place and visible
  // once the speaking state arrives.
  frame.setStyleSheet("background-color: #3B6EA5;");
  list_->ShowCameraView(CZuzUID(kStudent), &frame);
  Push(kStudent, UHS_SPEAKING, true);
  EXPECT_EQ(frame.parentWidget(), &Part<QWidget>(kStudent, "VideoRenderParent"));
  EXPECT_TRUE(Part<QWidget>(kStudent, "VideoRenderParent").isVisibleTo(window_));
  EXPECT_FALSE(Part<QLabel>(kStudent, "HandsupInviteText").isVisibleTo(window_));
  auto& down = Part<QToolButton>(kStudent, "HandsDownBtn");
  EXPECT_TRUE(down.text().isEmpty());
  EXPECT_EQ(down.toolTip(), "下台");
  EXPECT_FALSE(down.icon().isNull());

  // Each row: the SDK's level, then the one shown.
  for (const auto& [level, shown] : std::vector<std::pair<int, unsigned>>{{0, 10}, {20, 50}, {45, 100}, {90, 100}}) {
    Room::Evt_AudioRemortMicPeekLevel event;
    event.uid = CZuzUID(kStudent);
    event.level = level;
    classroom_->FireEvent(event);
    auto* wave = Part<QToolButton>(kStudent, "MicButton").findChild<CWaveDelegate*>();
    ASSERT_TRUE(wave);
    // The rows fit 10 plus twice the level, capped at 100: level 20 gives 50, 45 just reaches 100,
    // and 90 would give 190 but stays at 100.
    EXPECT_EQ(wave->GetCurrentProgress(), shown) << level;
  }
  Part<QWidget>(kStudent, "OperatorFrame").show();  // as under the pointer
  Screenshot(*window_->window(), "stage_list_teacher");

  // Going down removes the item, and as it was the last one the window hides too.
  Push(kStudent, UHS_DOWNING, true, true, "老师结束了上台");
  EXPECT_FALSE(list_->IsStudentInList(Key(kStudent)));
  EXPECT_FALSE(window_->window()->isVisible()) << "an empty list hides";
}

TEST_F(StageList, ARefusedMuteSetsTheButtonBackAndAnAcceptedOneMutesTheItem) {
  Push(kStudent, UHS_SPEAKING, false, true);
  auto& mute = Part<QToolButton>(kStudent, "MuteMicBtn");
  ASSERT_FALSE(mute.isChecked());

  mute.click();
  ASSERT_EQ(core_->requests.size(), 1u);
  EXPECT_EQ(core_->requests[0].opt, HO_TEA_MOD_DEVSTATE);
  EXPECT_EQ(core_->requests[0].uins, std::vector{Key(kStudent)});
  EXPECT_EQ(core_->requests[0].mic, DEVOpt_CLOSE);
  EXPECT_FALSE(mute.isEnabled()) << "no second click while the first is open";
  EXPECT_TRUE(mute.isChecked());
  // Any code but zero is a refusal; the click had already checked the button, so it has to be set
  // back.
  core_->Answer(1);
  EXPECT_FALSE(mute.isChecked());
  // The two buttons mean opposite things: MicButton is checked while the microphone is open,
  // MuteMicBtn while it is muted.
  EXPECT_TRUE(Part<QToolButton>(kStudent, "MicButton").isChecked()) << "the microphone still shows open";

  // A click on a disabled button does nothing, so the test enables it itself and does not rely on
  // the refusal having done so.
  mute.setEnabled(true);
  mute.click();
  core_->Answer(0);
  EXPECT_TRUE(mute.isChecked());
  EXPECT_FALSE(Part<QToolButton>(kStudent, "MicButton").isChecked());
  // The mute-all button is checked while somebody can be heard, so muting the one listed user
  // unchecks it.
  EXPECT_FALSE(MuteAll().isChecked()) << "everybody listed is muted";
  list_->RemoveHandsupVideoRender(Key(kStudent), false, true, {});
  EXPECT_TRUE(list_->IsStudentInList(Key(kStudent))) << "a muted user stays unless forced";
  // One report for each click, the refused one included.
  EXPECT_EQ(DataReports("click_tea_stage_quiet").size(), 2u);
}

TEST_F(StageList, MuteAllNeedsSomebodyHeardAndASetBackOnFailure) {
  // The user is invited without a camera and has sent no audio yet, so there is nobody to mute.
  Push(kStudent, UHS_WAITING, false);
  QToolButton& all = MuteAll();
  ASSERT_TRUE(all.isChecked());
  all.click();
  EXPECT_TRUE(all.isChecked()) << "nobody has audio: the click is undone";
  EXPECT_TRUE(core_->requests.empty());

  // Arriving audio ends the wait for a user without a camera: the invitation text goes, and
  // mute-all now has somebody to act on.
  Room::Evt_AVStateChange heard;
  heard.uin = kStudent;
  heard.state = Zuz::EVENT_ID_HAS_AUDIO;
  classroom_->FireEvent(heard);
  EXPECT_FALSE(Part<QLabel>(kStudent, "HandsupInviteText").isVisibleTo(window_));
  all.click();
  ASSERT_EQ(core_->requests.size(), 1u);
  EXPECT_EQ(core_->requests[0].uins, std::vector{Key(kStudent)});
  EXPECT_EQ(core_->requests[0].mic, DEVOpt_CLOSE);
  core_->Answer(1);
  // The click unchecked the button; the failure checks it again, as the user is still heard.
  EXPECT_TRUE(all.isChecked());
}

TEST_F(StageList, AnInvitedUserWithoutStreamsIsSentDownAfterSeventySeconds) {
  Push(kStudent, UHS_WAITING, true);
  Push(kOther, UHS_WAITING, false);
  // Audio alone is enough to count as a stream, and the lookup is by decimal uin.
  room_->streams[std::to_string(kOther)].audioTimeStamp = 1;
  // One second short of the limit. The next step brings the total to 71 seconds, past the 70, so
  // the test does not hang on the exact tick.
  clock_.Advance(69s);
  EXPECT_TRUE(core_->requests.empty());

  clock_.Advance(2s);
  ASSERT_EQ(core_->requests.size(), 1u) << "the one whose audio came stays";
  EXPECT_EQ(core_->requests[0].opt, HO_TEA_DOWN_HAND);
  EXPECT_EQ(core_->requests[0].uins, std::vector{Key(kStudent)});
  EXPECT_EQ(Traced(QString("用户%1上台后70秒没有流，触发下台").arg(kStudent)), 1);
  // The watchdog sends the same request as a send-down by hand, and after the successful answer
  // the user is off the list.
  core_->Answer(0);
  EXPECT_FALSE(list_->IsStudentInList(Key(kStudent)));
  EXPECT_TRUE(list_->IsStudentInList(Key(kOther)));
}

TEST_F(StageList, SpeakingWithoutStreamsIsReportedAfterTenSecondsAndAStepToSpeakingDefersTheSendDown) {
  Push(kStudent, UHS_WAITING, true);
  clock_.Advance(60s);
  Push(kStudent, UHS_SPEAKING, true);
  // That is 76 seconds after the invitation but 16 after the step to speaking. Counted from that
  // step, the 10-second report is due and the 70-second send-down is not.
  clock_.Advance(16s);
  EXPECT_EQ(Traced(QString("用户%1上台后10秒没有流，告警上报").arg(kStudent)), 1);
  EXPECT_EQ(Traced("上台后70秒没有流"), 0) << "the step to speaking moved the mark";
  EXPECT_TRUE(core_->requests.empty());
  EXPECT_TRUE(list_->IsStudentInList(Key(kStudent)));
}

TEST_F(StageList, TheWindowTakesItsSizeFromTheNumberOfUsers) {
  Push(kStudent, UHS_WAITING, true);
  // The size is awaited, as it may settle only after the event has been handled.
  ASSERT_TRUE(WaitFor([&] { return Item(kStudent)->size() == QSize(187, 140); }));
  // Adds four more to the first user; consecutive uins keep their names apart.
  for (quint64 uin = kStudent + 1; uin <= kStudent + 4; ++uin) Push(uin, UHS_WAITING, true);
  auto& views = Child<QScrollArea>(*window_, "VideoViewsRoot");
  EXPECT_EQ(views.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn) << "five users scroll";
  // The user added first has index 1; a user who is not listed gives -1.
  EXPECT_EQ(list_->TeaGetVideoIndexForListWindow(kStudent), 1);
  EXPECT_EQ(list_->TeaGetVideoIndexForListWindow(Directory::kTeacher), -1);

  auto& collapse = Child<QToolButton>(*window_->window(), "BigModeOrSmallModeBtn");
  collapse.click();
  // Collapsed, the window has a fixed height and shows the summary in place of the videos.
  EXPECT_EQ(window_->window()->height(), 75);
  EXPECT_TRUE(Child<QWidget>(*window_, "SpeakingSummary").isVisibleTo(window_));
  EXPECT_FALSE(views.isVisibleTo(window_));
}

TEST_F(StageList, ClosingAsksTheTeacherAndEndsTheStageForEverybody) {
  Push(kStudent, UHS_SPEAKING, true);
  // Becomes null when the window is destroyed, which is the sign of a successful end.
  QPointer<QWidget> window = window_->window();
  EXPECT_FALSE(window->close()) << "the window never closes itself";
  ClickBox("确认要结束上台吗，结束后当前所有上台学员都会下台", "结束");
  // The click on the box is queued, so the request arrives after the event loop has run.
  ASSERT_TRUE(WaitFor([&] { return !core_->requests.empty(); }));
  EXPECT_EQ(core_->requests[0].opt, HO_TEA_DOWN_HAND);
  EXPECT_TRUE(core_->requests[0].forAllStu);
  // Answering also removes the request, so the wait after the second question cannot be satisfied
  // by this first one.
  core_->Answer(1);
  Settle();
  EXPECT_TRUE(window) << "a failed end keeps the window";
  EXPECT_FALSE(window->close());
  ClickBox("确认要结束上台吗，结束后当前所有上台学员都会下台", "结束");
  ASSERT_TRUE(WaitFor([&] { return !core_->requests.empty(); }));
  core_->Answer(0);
  EXPECT_TRUE(WaitFor([&] { return !window; }));
}

class StudentStageList : public StageList {
 protected:
  // The local user is the first student, so the list's keys take the MD5 form here.
  StudentStageList() : StageList(kStudent) {}
};

TEST_F(StudentStageList, AStudentGetsButtonsOnlyOnTheOwnItem) {
  Push(kOther, UHS_SPEAKING, true);
  // Adds the own item directly, without a state event and without a frame. It comes after the
  // other user on purpose, to show that the order of arrival does not decide its place.
  list_->AddHandsupWhenHasVideoOrAudioOrInvite(Key(kStudent),
                                               {.uin = Key(kStudent),
                                                .nickName = "学生" + QString::number(kStudent % 100),
                                                .cameraOpen = false,
                                                .micOpen = true},
                                               nullptr, true, true, true);
  EXPECT_FALSE(MuteAll().isVisible()) << "mute-all is the teacher's";
  EXPECT_FALSE(Part<QWidget>(kOther, "OperatorFrame").isVisibleTo(window_));
  EXPECT_EQ(Child<QWidget>(*window_, "VideoParent").layout()->indexOf(Item(kStudent)), 0) << "the own item leads";

  Part<QToolButton>(kStudent, "MuteMicBtn").click();
  Part<QToolButton>(kStudent, "HandsDownBtn").click();
  // A student's buttons act through the requests for oneself, not through the teacher's, and in
  // the order clicked.
  EXPECT_EQ(core_->ownRequests, (std::vector<std::string>{"mute", "down"}));
  EXPECT_FALSE(Part<QWidget>(kStudent, "ZuzVideoHandsupListViewItem").isEnabled());
  // Answers the send-down, as the mute left no completion. The item was disabled while the request
  // was open, and the refusal has to make it usable again.
  core_->ownDone(1);
  EXPECT_TRUE(Part<QWidget>(kStudent, "ZuzVideoHandsupListViewItem").isEnabled()) << "a refused send-down";
}

}  // namespace
