/*
 * Sends a student's classroom serialized class-state pushes ("0x59") and kicks ("0x4f") and checks
 * which ones change or end the class. The builders make the protobuf bodies, Push delivers them
 * through the command service, and the real classroom controller acts on them. State changes are
 * seen through the events that the fixture collects in `pushes_`, the end of a class through its
 * context leaving the registry. Enter announces the room's entry, so a test decides whether a push
 * comes before or after it.
 */
#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/tests/client/video_room_double.h"
#include "lite/application/Brisa/util/core/classroom.h"
#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/fixture/kestrel_test.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x4f.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x59.pb.h"
#include "lite/framework/edubase/context/context_mgr.h"
#include "tests/service/classroom/class_room.h"
#include "tests/service/requests/classes.h"

namespace {

using service::Directory;
using test_support::WaitFor;
using ClassRoom = IUIClassRoomController;
namespace state = quillon::im::s2c::msgtype0x210::submsgtype0x59;
namespace kick = quillon::im::s2c::msgtype0x210::submsgtype0x4f;

constexpr quint64 kStudent = Directory::kStudents[0];
const std::string kTermText = std::to_string(Directory::kTermId);

// Sub-command 1: the class has begun, or passes to another holder, with `teacher` as the one who
// holds it now.
std::string BeginPush(uint64_t teacher) {
  state::MsgBody push;
  push.set_uint32_subcmd(1);
  push.mutable_msg_subcmd0x1_push_attendclass()->set_uint64_uin(teacher);
  push.mutable_msg_subcmd0x1_push_attendclass()->set_str_course_abs_id(kTermText);
  push.mutable_msg_subcmd0x1_push_attendclass()->set_uint32_class_time(1700000000);
  return push.SerializeAsString();
}

std::string OverPush() {
  state::MsgBody push;
  push.set_uint32_subcmd(2);
  push.mutable_msg_subcmd0x2_push_classover()->set_str_course_abs_id(kTermText);
  return push.SerializeAsString();
}

// A kick of the given sub-command with the server's wording, for this class unless another is named.
std::string KickPush(uint32_t subCommand, const std::string& wording, const std::string& course = kTermText) {
  // The lambda is generic because each sub-command has a message type of its own with the same two
  // fields. A number outside 1 to 4 fills none of them, so KickPush(6, ...) carries the bare
  // sub-command, without wording or course.
  kick::MsgBody push;
  push.set_uint32_sub_cmd(subCommand);
  const auto fill = [&](auto* message) {
    message->set_str_wording(wording);
    message->set_str_course_abs_id(course);
  };
  if (subCommand == 1) fill(push.mutable_msg_subcmd0x1_kick_user());
  if (subCommand == 2) fill(push.mutable_msg_subcmd0x2_kick_all());
  if (subCommand == 3) fill(push.mutable_msg_subcmd0x3_kick_timeout());
  if (subCommand == 4) fill(push.mutable_msg_subcmd0x4_role_chg());
  return push.SerializeAsString();
}

// Sub-command 5 names no course, unlike the kicks above; `kickOut` decides between a mere warning
// and being put out of the class.
std::string RulesPush(bool kickOut, const std::string& text) {
  kick::MsgBody push;
  push.set_uint32_sub_cmd(5);
  push.mutable_msg_subcmd0x5_against_rules()->set_bool_kick(kickOut);
  push.mutable_msg_subcmd0x5_against_rules()->set_str_show_text(text);
  return push.SerializeAsString();
}

// A student in a classroom with the real classroom and heartbeat controllers; the room's entry is the test's to
// announce, so that pushes can come before it.
class ClassPushes : public KestrelTest {
 protected:
  // The room is a double, so nothing enters by itself; the heartbeat and classroom controllers are
  // the real ones, added by name. A classroom controller that cannot be had throws here, before a
  // test could use a null pointer.
  ClassPushes() : KestrelTest(kStudent) {
    SetCommonPairs(R"({"net_request_check": "0"})");
    service_.Use<service::ClassRoom>();
    probe_ = OpenClassRoom(CZuzContext::kCourse | CZuzContext::kStudent);
    CZuzContext* context = probe_->GetZuzContext();
    CreateController<VideoRoomDouble, IVideoRoomCoreController>(context);
    Zuz::Core::AddCoreController(context, "IClassRoomHeartbeatCoreController");
    classroom_ = dynamic_cast<ClassRoom*>(Zuz::Core::AddCoreController(context, "IUIClassRoomController"));
    if (!classroom_) throw std::runtime_error("no classroom controller");
    probe_->Listen<ClassRoom::Evt_ClassStatePush>(
        [this](const ClassRoom::Evt_ClassStatePush& push) { pushes_.push_back(push); });
  }

  void Enter() {
    probe_->FireEvent(IVideoRoomCoreController::Evt_VideoRoomEnteredOrReEntered());
    Settle();
  }

  // Settles after sending, so that the checks that follow see the push's effect, or that it had
  // none. The store sequence is what orders class-state pushes; the kicks leave it at 0.
  void Push(const std::string& command, const std::string& body, uint64_t storeSequence = 0) {
    commands_.Send(kStudent, {.command = command, .body = body, .store_sequence = storeSequence});
    Settle();
  }

  // A class that has ended is no longer registered under its term id, so the lookup gives null.
  bool Ended() const { return !Zuz::Core::GetContextByID(Directory::kTermId); }

  CCoreClassControllerBase* probe_ = nullptr;
  ClassRoom* classroom_ = nullptr;
  std::vector<ClassRoom::Evt_ClassStatePush> pushes_;
};

// Class-state pushes as protoc encodes them, in order, with their store sequences: one that comes before the room is
// in is taken at once, and the heartbeat of the entry confirms it; one older than the last taken is dropped.
TEST_F(ClassPushes, ClassStatePushesAreTakenAsTheyComeAndStaleOnesAreDropped) {
  {
    // Lets the heartbeat of the entry report a begun class, in agreement with the early push. The
    // block releases the service's lock before the test goes on to push and wait.
    auto lock = service_.Lock();
    service_.Use<service::Classes>().states[Directory::kTermId].begun = true;
  }
  int entered = 0;
  probe_->Listen<ClassRoom::Evt_EnterRoomComplete>([&] { ++entered; });
  // Sequence 6 becomes the mark that the rows below are measured against.
  Push("0x59", BeginPush(Directory::kTeacher), 6);
  ASSERT_EQ(pushes_.size(), 1u) << "early";
  EXPECT_EQ(pushes_[0].uNewTeacherUin, Directory::kTeacher);
  EXPECT_EQ(pushes_[0].uBeginTime, 1700000000u);
  Enter();
  ASSERT_TRUE(WaitFor([&] { return entered == 1; }));
  Settle();
  ASSERT_EQ(classroom_->GetTeacherUin(), Directory::kTeacher);
  ASSERT_TRUE(classroom_->IsClassBegin());
  // Drops the early event and whatever the entry added, so that the counts in the table start from
  // 0.
  pushes_.clear();

  // The rows build on each other and `events` is a running total. After sequence 6, 4 and 5 are
  // dropped; 7 changes the holder (1 event) and 9 ends the class (2 events), which leaves no
  // teacher. The unreadable body changes nothing, and 8 is dropped because it is older than 9,
  // though it is newer than the push before that.
  const struct {
    const char* what;
    std::string body;
    uint64_t storeSequence;
    size_t events;
    bool begun;
    quint64 teacher;
  } kRows[] = {
      {"stale over", OverPush(), 4, 0, true, Directory::kTeacher},
      {"stale new holder", BeginPush(Directory::kStudents[1]), 5, 0, true, Directory::kTeacher},
      {"newer holder", BeginPush(Directory::kStudents[1]), 7, 1, true, Directory::kStudents[1]},
      {"newer over", OverPush(), 9, 2, false, 0},
      {"unreadable", "\xff\xff\xff", 10, 2, false, 0},
      {"older begin after it", BeginPush(Directory::kTeacher), 8, 2, false, 0},
  };
  for (const auto& [what, body, storeSequence, events, begun, teacher] : kRows) {
    Push("0x59", body, storeSequence);
    EXPECT_EQ(pushes_.size(), events) << what;
    EXPECT_EQ(classroom_->IsClassBegin(), begun) << what;
    EXPECT_EQ(classroom_->GetTeacherUin(), teacher) << what;
  }
  // The trace shows that these pushes were dropped for their age and not for some other reason.
  EXPECT_EQ(Traced("【上下课Push】忽略过时的上下课push(storeSeq = 4)"), 1);
  EXPECT_EQ(Traced("【上下课Push】忽略过时的上下课push(storeSeq = 8)"), 1);
  // The listener writes to the local `entered`, so it has to go before this body returns; `probe_`
  // lasts longer.
  probe_->UnListen<ClassRoom::Evt_EnterRoomComplete>();
}

// One kick and its expected outcome; `what` also becomes part of the test's name.
struct KickRow {
  const char* what;
  std::string body;
  bool early;      // before the room is in
  QString ending;  // the text that the class ends with; empty when it goes on
  QString box;     // a message box shown besides, if any
};

class KickPushes : public ClassPushes, public testing::WithParamInterface<KickRow> {};

// Kicks are taken as they come, also before the room is in.
TEST_P(KickPushes, EndTheClassWithTheirTextOrLeaveItAlone) {
  const KickRow& row = GetParam();
  // An early row never enters the room, so its kick has to end a class that is still on its way
  // in.
  if (!row.early) Enter();
  Push("0x4f", row.body);
  if (!row.box.isEmpty()) AwaitBox(row.box);
  // Null, as QString() gives, stands for a class that goes on. A text that is empty but not null
  // still expects the end, so isEmpty() would not do here.
  if (row.ending.isNull()) {
    Settle();
    EXPECT_FALSE(Ended());
    // Besides the context still being there, no ending may have been started.
    EXPECT_EQ(Traced("ClassRoom: ending term"), 0);
    return;
  }
  ASSERT_TRUE(WaitFor([&] { return Ended(); }));
  // Exactly one trace: the class is closed once, with the prefix for its kind of kick before the
  // server's wording.
  EXPECT_EQ(Traced(QString("Core:即将关闭课堂:msg:%1").arg(row.ending)), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, KickPushes,
    testing::Values(KickRow{"kicked", KickPush(1, "老师请你离开"), false, "课堂被强制退出:老师请你离开", {}},
                    KickRow{"early", KickPush(1, "老师请你离开"), true, "课堂被强制退出:老师请你离开", {}},
                    KickRow{"all", KickPush(2, "直播结束"), false, "课堂全员关闭:直播结束", {}},
                    KickRow{"time-out", KickPush(3, "已超时"), false, "课堂超时关闭:已超时", {}},
                    KickRow{"role change", KickPush(4, "你已成为助教"), false, "角色变化,退出课堂:你已成为助教", {}},
                    KickRow{"another class", KickPush(1, "再见", "999"), false, QString(), {}},
                    KickRow{"unknown sub-command", KickPush(6, "再见"), false, QString(), {}},
                    KickRow{"unreadable", "\xff\xff", false, QString(), {}},
                    KickRow{"rules: warning", RulesPush(false, "请文明发言"), false, QString(), "请文明发言"},
                    KickRow{"rules: out", RulesPush(true, "违规"), false, "", "课堂被强制退出:违规"}),
    [](const testing::TestParamInfo<KickRow>& info) {
      std::string name;
      // gtest takes only letters, digits and underscores in a parameter's name, and names must
      // differ: "time-out" becomes "time_out". The cast is needed because isalnum is undefined for
      // negative char values.
      for (char c : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

}  // namespace
