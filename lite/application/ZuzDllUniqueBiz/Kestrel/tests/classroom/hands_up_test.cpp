/*
 * Runs the real hands-up controller of a student against a service double that keeps the room's
 * and the student's hand state, and checks that both sides agree. A test acts for the teacher
 * through Teacher(), which executes a command at the service, and for the student through the
 * controller, Raise() or a click in a message box. Results are read from three places: the
 * service's state, the recorded UserHandUpOpt requests, and the events the fixture gathers in
 * roomStates_ and changes_. Answers and pushes arrive through the event loop, so a check follows a
 * WaitFor or Settle; service data is touched under the service's lock.
 */
#include <QPushButton>

#include "lite/application/Brisa/ZuzWidgets/msg_box_widget.h"
#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/interfaces/hands_up.h"
#include "lite/application/Brisa/tests/client/video_room_double.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/HandsupV2/handsup_v2_core_controller.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/stream_monitor.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/student_hands_up.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/fixture/kestrel_test.h"
#include "lite/application/eduproto/proto/handupv2_handup_push.pb.h"
#include "lite/application/eduproto/proto/handupv2_handup_srv.pb.h"
#include "tests/service/classroom/hands_up.h"
#include "tests/service/requests/classes.h"

namespace {

using namespace zuz_handup;
namespace srv = nexo::PELT_ZUZ_MEDIA_SERVICE::go_zuz_handup_srv;
using service::Directory;
using test_support::WaitFor;
using HandsUp = IHandsUpV2CoreController;

constexpr quint64 kStudent = Directory::kStudents[0];

// Stands for the student's hand and device buttons, which drive the real operator.
struct StudentControls : CCoreClassControllerBase, IUIStuHandsUpController {
  bool doClickHandsUpBtnInStuClient(std::vector<QString>) override { return true; }
  bool doClickHandsDownBtnInStuClient(std::vector<QString>) override { return true; }
  // Answers from the last recorded command, where index 0 is the microphone and 1 the camera.
  // Either one counts as open: {false, true, false} gives true. The empty check has to come first,
  // since back() on an empty vector is undefined.
  bool IsMicAndCameraOpen() override { return !calls.empty() && (calls.back()[0] || calls.back()[1]); }
  bool IsSelfCanOpenMic() override { return IsMicAndCameraOpen(); }
  // Records the command instead of touching a device. The order of the three values is what
  // IsMicAndCameraOpen relies on when it reads them back by index.
  void DirectOpenOrCloseMicAndCamera(bool openMic, bool openCamera, bool keepMuted) override {
    calls.push_back({openMic, openCamera, keepMuted});
  }
  void SetPushVideoWhenNoAudio(bool push) override { pushVideo = push; }
  std::vector<std::array<bool, 3>> calls;
  bool pushVideo = false;
};

// A student with the real hands-up and classroom controllers; the test plays the teacher at the service, which keeps
// the states. The room lists no devices, as on a machine without microphone or camera.
class HandsUpTest : public KestrelTest {
 protected:
  HandsUpTest() : KestrelTest(kStudent) {
    SetCommonPairs(R"({"net_request_check": "0"})");
    probe_ = OpenClassRoom(CZuzContext::kCourse | CZuzContext::kStudent);
    CZuzContext* context = probe_->GetZuzContext();
    // The two doubles are in the context before the real controllers are added, so a lookup of
    // these interfaces while those start already finds them.
    CreateController<VideoRoomDouble, IVideoRoomCoreController>(context);
    controls_ = CreateController<StudentControls, IUIStuHandsUpController>(context);
    Zuz::Core::AddCoreController(context, "IUIClassRoomController");
    // The controller is created by name and comes back as a base type, hence the cast. A gtest
    // ASSERT cannot be used in a constructor, so a failed cast throws rather than leaving a null
    // pointer for the tests to trip over.
    handsUp_ = dynamic_cast<HandsUp*>(Zuz::Core::AddCoreController(context, "IHandsUpV2CoreController"));
    if (!handsUp_) throw std::runtime_error("no hands-up controller");
    probe_->Listen<HandsUp::Evt_RoomHandsStateChange>(
        [this](const HandsUp::Evt_RoomHandsStateChange& event) { roomStates_.push_back(event.roomState); });
    probe_->Listen<HandsUp::Evt_ZuzUserHandsUpV2StateChange>(
        [this](const HandsUp::Evt_ZuzUserHandsUpV2StateChange& event) {
          // One event may carry several changes. They are appended in order, so changes_ is a flat
          // history in which tests look for a match or take the last entry.
          for (const auto& change : event.changes) changes_.push_back(change);
        });
    // Held to the end of the constructor, covering both the attendance written below and the
    // pointer taken from the service.
    auto lock = service_.Lock();
    service_.Use<service::Classes>().states[Directory::kTermId].present = {kStudent, Directory::kTeacher};
    hands_ = &service_.Use<service::HandsUp>();
  }

  // A push that the base's last turn of the event loop delivers finds these members gone.
  ~HandsUpTest() override {
    probe_->UnListen<HandsUp::Evt_RoomHandsStateChange>();
    probe_->UnListen<HandsUp::Evt_ZuzUserHandsUpV2StateChange>();
  }

  // What the teacher's client would send.
  void Teacher(Handup_Opt opt, std::vector<uint64_t> uins = {}, Dev_Opt mic = DEVOpt_OPEN,
               Dev_Opt camera = DEVOpt_CLOSE) {
    // The command is built as a protobuf message and executed at the service under the teacher's
    // number, so no second client is needed.
    srv::AdminUpdateRoomHandUpStateReq request;
    request.mutable_req_head()->set_roomid(Directory::kTermId);
    request.set_subcmd(1);
    auto& info = *request.mutable_msg_subcmd0x1_handup_opt_info();
    info.set_handup_opt(opt);
    // With no uins the list stays empty, which suits an option for the whole room such as
    // HO_TEA_RAISE_HAND. Options about one student need that student listed here.
    for (uint64_t uin : uins) info.add_uid_info()->set_uid(uin);
    info.mutable_handupext_opt()->set_mic_opt(mic);
    info.mutable_handupext_opt()->set_camera_opt(camera);
    codec::QAppRequest record;
    record.set_cmd("AdminUpdateRoomHandUpState");
    record.set_body(request.SerializeAsString());
    commands_.Execute(Directory::kTeacher, record);
    // Gives the pushes that the command causes a chance to reach the student. Tests still use
    // WaitFor where the outcome takes a further exchange.
    Settle();
  }

  // Returns a copy taken under the lock, so the caller compares it after the lock is released.
  User_Handup_State ServiceState() {
    auto lock = service_.Lock();
    return hands_->rooms[Directory::kTermId].users[kStudent].state;
  }

  // The lock is taken anew on each poll, never across the wait, so the service can change the
  // state in between. The result is false when the wait gives up.
  bool AwaitServiceState(User_Handup_State state) {
    return WaitFor([&] { return ServiceState() == state; });
  }

  // Needs a room already opened for hands, because the answer must be code 0. The optional keeps
  // "not answered yet" apart from that 0. A failed ASSERT leaves this helper but not the calling
  // test, which goes on.
  void Raise() {
    std::optional<int> answer;
    handsUp_->StudentSelfRequestHandsupOrDown(true, {}, {probe_, [&](int code) { answer = code; }});
    ASSERT_TRUE(WaitFor([&] { return answer.has_value(); }));
    ASSERT_EQ(*answer, 0);
  }

  // As a user's click does, from the event loop.
  static void Click(const QString& boxText, const QString& button) {
    // The label must match exactly. The click is queued, so this function returns before the
    // button's handler runs, and the handler is free to close the box.
    for (QPushButton* candidate : AwaitBox(boxText).findChildren<QPushButton*>()) {
      if (candidate->text() == button)
        return (void)QMetaObject::invokeMethod(candidate, &QAbstractButton::click, Qt::QueuedConnection);
    }
    // Without the exception a changed label would press nothing, and the test would fail later at
    // an unrelated wait.
    throw std::runtime_error("no button " + button.toStdString());
  }

  // Gives the tests the classroom's context and event subscriptions, and is passed along with the
  // callbacks of requests.
  CCoreClassControllerBase* probe_ = nullptr;
  StudentControls* controls_ = nullptr;
  HandsUp* handsUp_ = nullptr;
  // Points into the service's own data, so what it refers to is read with the service's lock held,
  // as in ServiceState().
  service::HandsUp* hands_ = nullptr;
  std::vector<Room_Handup_State> roomStates_;
  std::vector<HandsUp::ZuzUserStateChange> changes_;
};

// First a request in a closed room, which is answered with an error and leaves the service's state
// alone; then two requests in a row in an open room, of which one may go out.
TEST_F(HandsUpTest, ARaisedHandNeedsTheRoomOpenAndIsNotSentTwice) {
  std::optional<int> refused;
  handsUp_->StudentSelfRequestHandsupOrDown(true, {}, {probe_, [&](int code) { refused = code; }});
  ASSERT_TRUE(WaitFor([&] { return refused.has_value(); }));
  EXPECT_NE(*refused, 0);
  EXPECT_EQ(ServiceState(), UHS_UNOPT);

  Teacher(HO_TEA_RAISE_HAND);
  ASSERT_TRUE(WaitFor([&] { return !roomStates_.empty(); }));
  EXPECT_EQ(roomStates_.back(), HS_HANDUPING);

  int answers = 0;
  handsUp_->StudentSelfRequestHandsupOrDown(true, {}, {probe_, [&](int) { ++answers; }});
  // Adds 100 rather than 1 so that the total tells which callback ran: 1 means the first alone,
  // 100 the second alone, 101 both.
  handsUp_->StudentSelfRequestHandsupOrDown(true, {}, {probe_, [&](int) { answers += 100; }});
  ASSERT_TRUE(AwaitServiceState(UHS_APPLYING));
  ASSERT_TRUE(WaitFor([&] { return answers != 0; }));
  // The wait above ends with the first answer. This leaves time for a second one to show up before
  // the total is checked.
  Settle();
  EXPECT_EQ(answers, 1);
  // One call is the refused request from the closed room, the other the first of the pair. Sending
  // the second of the pair too would make it 3.
  EXPECT_EQ(commands_.Calls("UserHandUpOpt").size(), 2u);
}

// Reports a fixed mark, which the test then looks for in the request.
struct MonitorStandIn : CCoreClassControllerBase, IUIStreamMonitorController {
  int GetNetWorkMark() override { return 70; }
};

// The stream monitor's mark goes with the hand, and nothing without a monitor.
TEST_F(HandsUpTest, ARaisedHandCarriesTheNetworkMark) {
  Teacher(HO_TEA_RAISE_HAND);
  Raise();
  // Added between the two requests on purpose: the raised hand goes out with no monitor in the
  // context, the lowered one with it. That gives the expected marks of none, then 70.
  CreateController<MonitorStandIn, IUIStreamMonitorController>(probe_->GetZuzContext());
  std::optional<int> answer;
  handsUp_->StudentSelfRequestHandsupOrDown(false, {}, {probe_, [&](int code) { answer = code; }});
  ASSERT_TRUE(WaitFor([&] { return answer.has_value(); }));
  const std::vector<service::Call> calls = commands_.Calls("UserHandUpOpt");
  ASSERT_EQ(calls.size(), 2u);
  std::vector<std::optional<unsigned>> marks;
  for (const service::Call& call : calls) {
    srv::UserHandUpOptReq request;
    ASSERT_TRUE(request.ParseFromString(call.body));
    const HandupExt_State& state = request.handup_opt().handupext_state();
    // Presence is checked because an unset number reads as 0 in protobuf, which would look like a
    // real mark of 0.
    marks.push_back(state.has_net_rate() ? std::optional(state.net_rate()) : std::nullopt);
  }
  EXPECT_EQ(marks, (std::vector<std::optional<unsigned>>{std::nullopt, 70u}));
}

// Without a microphone the student cannot speak: agreed to, the student goes on stage and asks at once to leave it.
TEST_F(HandsUpTest, AnAgreedStudentWithoutAMicrophoneLeavesTheStageAtOnce) {
  Teacher(HO_TEA_RAISE_HAND);
  Raise();
  Teacher(HO_TEA_AGREE_HAND, {kStudent});
  ASSERT_TRUE(WaitFor([&] {
    // The whole list is searched on each poll, since the request that raised the hand is recorded
    // there as well.
    const auto calls = commands_.Calls("UserHandUpOpt");
    return std::any_of(calls.begin(), calls.end(), [](const service::Call& call) {
      srv::UserHandUpOptReq request;
      // Both the option and the reason have to match. The reason says that the microphone is
      // unavailable and the student asks to leave the stage; find() allows other text around it.
      return request.ParseFromString(call.body) && request.handup_opt().handup_opt() == HO_STU_RECALL_HAND &&
             request.handup_opt().opt_reason().find("学生麦克风不可用，请求下台") != std::string::npos;
    });
  }));
  EXPECT_TRUE(AwaitServiceState(UHS_UNOPT));
}

// The invitation box names the missing microphone; cancelling refuses the stage.
TEST_F(HandsUpTest, AnInvitationCanBeRefusedInItsBox) {
  // Neither an opened room nor a raised hand comes first: the invitation alone brings up the box.
  Teacher(HO_TEA_INVITE_HAND, {kStudent}, DEVOpt_OPEN, DEVOpt_OPEN);
  Click("请确保麦克风正常连接电脑", "取消上台");
  EXPECT_TRUE(AwaitServiceState(UHS_REFUSED));
}

// A box that closes without an answer, as at the end of its count-down, refuses the stage as well, though the box
// calls back only for a button.
TEST_F(HandsUpTest, AnInvitationThatClosesUnansweredRefusesTheStage) {
  Teacher(HO_TEA_INVITE_HAND, {kStudent}, DEVOpt_OPEN, DEVOpt_OPEN);
  CZuzMsgBoxWidget& box = AwaitBox("请确保麦克风正常连接电脑");
  // Confirms that the service still waits for an answer while the box is open, so the later
  // refusal can be put down to the closing.
  ASSERT_EQ(ServiceState(), UHS_WAITING);
  QMetaObject::invokeMethod(&box, &QWidget::close, Qt::QueuedConnection);
  EXPECT_TRUE(AwaitServiceState(UHS_REFUSED));
  const std::vector<service::Call> calls = commands_.Calls("UserHandUpOpt");
  ASSERT_FALSE(calls.empty());
  srv::UserHandUpOptReq refusal;
  ASSERT_TRUE(refusal.ParseFromString(calls.back().body));
  // The state alone would not tell how it was reached. The last request must itself be the
  // refusal.
  EXPECT_EQ(refusal.handup_opt().handup_opt(), HO_STU_REFUSED_SPEAK);
}

// A take-down that is refused before it goes out leaves nothing pending, so the next invitation is asked.
TEST_F(HandsUpTest, ATakeDownThatWasNotSentDoesNotTurnDownTheNextInvitation) {
  Teacher(HO_TEA_RAISE_HAND);
  Raise();
  Teacher(HO_TEA_DOWN_HAND, {kStudent});
  // Waits for the student's side to learn of the take-down, not just the service, because the next
  // request is judged by what the controller knows.
  ASSERT_TRUE(WaitFor([&] {
    return std::any_of(changes_.begin(), changes_.end(),
                       [](const auto& change) { return change.isSelf && change.state == UHS_UNOPT; });
  }));
  const size_t sent = commands_.Calls("UserHandUpOpt").size();
  // No callback is given, so the unchanged number of recorded requests is the evidence that
  // nothing went out.
  handsUp_->StudentSelfRequestHandsupOrDown(false, {}, {});
  Settle();
  EXPECT_EQ(commands_.Calls("UserHandUpOpt").size(), sent);
  Teacher(HO_TEA_INVITE_HAND, {kStudent});
  AwaitBox("请确保麦克风正常连接电脑");
  // Had the invitation been turned down without asking, the state would be UHS_REFUSED by now.
  EXPECT_EQ(ServiceState(), UHS_WAITING);
}

// Builds one push with three parts for the same room: a room open for hands, a user list and the
// student's own control information. The time is the same in each push, so differing results in
// the test do not come from it.
std::string Push(uint64_t roomId, bool emptyList, User_Handup_State ownState) {
  ZuzRoomHandupPushMsgBody push;
  push.set_push_time("5");
  push.mutable_subcmd0x1_room_state()->set_roomid(roomId);
  push.mutable_subcmd0x1_room_state()->mutable_room_cfg()->mutable_handup_conf_info()->set_room_handup_state(
      HS_HANDUPING);
  push.mutable_subcmd0x2_user_handupinfo()->set_roomid(roomId);
  if (!emptyList) push.mutable_subcmd0x2_user_handupinfo()->add_uinfo();
  push.mutable_subcmd0x3_user_ctlinfo()->set_roomid(roomId);
  push.mutable_subcmd0x3_user_ctlinfo()->mutable_user_ctlinfo()->set_user_nexthandup_state(ownState);
  return push.SerializeAsString();
}

// Pushes as the service encodes them. Another room's are dropped whole; room id 0 is this room's; an empty user list
// no longer keeps the own control information from being applied.
TEST_F(HandsUpTest, PushesOfAnotherRoomAreDroppedAndAnEmptyListStopsNothing) {
  const struct {
    const char* what;
    std::string body;
    size_t roomEvents;
    bool ownChange;
  } kCases[] = {
      {"unreadable", "\x08\xff", 0, false},
      {"another room", Push(42, true, UHS_REFUSED), 0, false},
      {"room 0, empty list", Push(0, true, UHS_USER_STATE_UNKONW), 1, false},
      {"this room, empty list", Push(Directory::kTermId, true, UHS_REFUSED), 2, true},
  };
  // roomStates_ is not cleared between rows, so roomEvents is a running total: 0, 0, 1, 2.
  // changes_ is cleared, so ownChange speaks of its own row alone.
  for (const auto& [what, body, roomEvents, ownChange] : kCases) {
    changes_.clear();
    commands_.Send(kStudent, {.command = "0x32c8", .body = body});
    Settle();
    EXPECT_EQ(roomStates_.size(), roomEvents) << what;
    EXPECT_EQ(!changes_.empty(), ownChange) << what;
  }
  ASSERT_FALSE(changes_.empty());
  EXPECT_EQ(changes_.back().state, UHS_REFUSED);
  EXPECT_TRUE(changes_.back().isSelf);
  EXPECT_EQ(changes_.back().uinMd5.toStdString(), service::HandsUp::Md5Of(kStudent));
}

TEST(HandsUpKeys, AreTheMd5OfTheDecimalUin) {
  EXPECT_EQ(ZuzHandupV2::getUinMd5(0).toStdString(), service::HandsUp::Md5Of(0));
  // A written-out value as well, so that the controller and the service double cannot agree on the
  // same mistake. The key of 0 is the digest of the one-character text "0", in lower-case hex.
  EXPECT_EQ(ZuzHandupV2::getUinMd5(0), "cfcd208495d565ef66e7dff9f98764da");
  EXPECT_EQ(ZuzHandupV2::getUinMd5(30001).toStdString(), service::HandsUp::Md5Of(30001));
}

}  // namespace
