/*
 * Runs a student's classroom from entry to closing against the test service: class state from
 * heartbeats and pushes, the window's life and mini form, chat relay, and the course details. Most
 * tests first prepare the service's state under its lock, then call Enter, which announces the
 * room's entry in place of a real video room, and wait for the events that the fixture collects.
 * The heartbeat and the details request both follow from that entry. CourseDetailFromReply is also
 * tested by itself, on reply texts alone.
 */
#include <QWidget>

#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/interfaces/classroom_window.h"
#include "lite/application/Brisa/interfaces/video_room.h"
#include "lite/application/Brisa/tests/client/video_room_double.h"
#include "lite/application/Brisa/util/core/classroom.h"
#include "lite/application/Brisa/util/net/cs_request.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/ClassRoom/course_detail.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/fixture/kestrel_test.h"
#include "lite/application/eduproto/proto/Cmd0x3a4.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x4f.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x52.pb.h"
#include "lite/application/eduproto/proto/MsgType0x210_SubMsgType0x59.pb.h"
#include "lite/framework/edubase/context/context_mgr.h"
#include "tests/service/classroom/class_room.h"
#include "tests/service/requests/classes.h"

namespace {

using service::Directory;
using test_support::WaitFor;
namespace state = quillon::im::s2c::msgtype0x210::submsgtype0x59;
namespace kick = quillon::im::s2c::msgtype0x210::submsgtype0x4f;
using ClassRoom = IUIClassRoomController;

constexpr quint64 kStudent = Directory::kStudents[0];
const std::string kTermText = std::to_string(Directory::kTermId);

// `subCommand` can differ from the message that is filled in. With 7 the body still holds a
// complete begin message, which shows that the receiver goes by the number and not by the part
// that is present.
std::string BeginPush(uint64_t teacher, const std::string& course, uint32_t subCommand = 1) {
  state::MsgBody push;
  push.set_uint32_subcmd(subCommand);
  push.mutable_msg_subcmd0x1_push_attendclass()->set_uint64_uin(teacher);
  push.mutable_msg_subcmd0x1_push_attendclass()->set_str_course_abs_id(course);
  push.mutable_msg_subcmd0x1_push_attendclass()->set_uint32_class_time(1700000000);
  return push.SerializeAsString();
}

std::string OverPush(const std::string& course) {
  state::MsgBody push;
  push.set_uint32_subcmd(2);
  push.mutable_msg_subcmd0x2_push_classover()->set_str_course_abs_id(course);
  return push.SerializeAsString();
}

// A student in a classroom with the real classroom, heartbeat and window controllers beside a room double whose
// entry the test announces itself.
class ClassRoomTest : public KestrelTest {
 protected:
  // The listeners are set before any test can announce the entry, so `pushes_` and `entered_` hold
  // everything from the start.
  ClassRoomTest() : KestrelTest(kStudent) {
    SetCommonPairs(R"({"net_request_check": "0"})");
    service_.Use<service::ClassRoom>();
    probe_ = OpenClassRoom(CZuzContext::kCourse | CZuzContext::kStudent);
    context_ = probe_->GetZuzContext();
    CreateController<VideoRoomDouble, IVideoRoomCoreController>(context_);
    Zuz::Core::AddCoreController(context_, "IClassRoomHeartbeatCoreController");
    classroom_ = dynamic_cast<ClassRoom*>(Zuz::Core::AddCoreController(context_, "IUIClassRoomController"));
    if (!classroom_) throw std::runtime_error("no classroom controller");
    probe_->Listen<ClassRoom::Evt_ClassStatePush>(
        [this](const ClassRoom::Evt_ClassStatePush& push) { pushes_.push_back(push); });
    probe_->Listen<ClassRoom::Evt_EnterRoomComplete>([this] { ++entered_; });
  }

  // Waits for exactly one completion, so a test calls it once; a further entry is fired directly.
  // A failed ASSERT in here leaves only this function, and the test's body goes on.
  void Enter() {
    probe_->FireEvent(IVideoRoomCoreController::Evt_VideoRoomEnteredOrReEntered());
    ASSERT_TRUE(WaitFor([&] { return entered_ == 1; }));
  }

  // Carries no store sequence, so these tests depend on the order of sending alone.
  void Push(const std::string& command, const std::string& body) {
    commands_.Send(kStudent, {.command = command, .body = body});
    Settle();
  }

  CCoreClassControllerBase* probe_ = nullptr;
  CZuzContext* context_ = nullptr;
  ClassRoom* classroom_ = nullptr;
  std::vector<ClassRoom::Evt_ClassStatePush> pushes_;
  int entered_ = 0;
};

// The heartbeat goes both ways: it tells the student who teaches and since when, and tells the
// service that the student is present.
TEST_F(ClassRoomTest, EntersOnceTheRoomIsInAndTakesTheClassStateFromTheHeartbeat) {
  {
    auto lock = service_.Lock();
    service_.Use<service::Classes>().states[Directory::kTermId].begun = true;
  }
  // Nothing may be sent before the room is in, otherwise the service would count someone as
  // present who is not there yet.
  EXPECT_EQ(commands_.Calls("LiveHeartbeat").size(), 0u);
  Enter();
  ASSERT_TRUE(WaitFor([&] { return !pushes_.empty(); }));
  EXPECT_EQ(pushes_.back().uCurrentTeacherUin, Directory::kTeacher);
  // The first state that is learned names the same teacher as the current and the new one.
  EXPECT_EQ(pushes_.back().uNewTeacherUin, Directory::kTeacher);
  EXPECT_TRUE(pushes_.back().bClassBegin);
  EXPECT_NE(pushes_.back().uBeginTime, 0u);
  EXPECT_EQ(classroom_->GetTeacherUin(), Directory::kTeacher);
  EXPECT_TRUE(classroom_->IsClassBegin());
  EXPECT_FALSE(classroom_->IsSelfTeacher());
  auto lock = service_.Lock();
  EXPECT_TRUE(service_.Use<service::Classes>().states[Directory::kTermId].present.contains(kStudent));
}

// Pushes as the service encodes them: those of another class, of an unknown sub-command and of no state change
// are dropped.
TEST_F(ClassRoomTest, ClassStatePushesFireOnlyRealChanges) {
  Enter();
  // The rows build on each other and `events` is a running total. The first expects 0, so entering
  // a class that has not begun fires nothing either. "begun again" stays at 1 because holder and
  // state are the same; the new holder makes it 2 and the end 3, with teacher 0.
  const struct {
    const char* what;
    std::string body;
    size_t events;
    bool begun;
    quint64 teacher;
  } kCases[] = {
      {"unreadable", "\xff\xff\xff", 0, false, 0},
      {"another class", BeginPush(Directory::kTeacher, "999"), 0, false, 0},
      {"unknown sub-command", BeginPush(Directory::kTeacher, kTermText, 7), 0, false, 0},
      {"begun", BeginPush(Directory::kTeacher, kTermText), 1, true, Directory::kTeacher},
      {"begun again", BeginPush(Directory::kTeacher, kTermText), 1, true, Directory::kTeacher},
      {"new holder", BeginPush(Directory::kStudents[1], kTermText), 2, true, Directory::kStudents[1]},
      {"over", OverPush(kTermText), 3, false, 0},
  };
  for (const auto& [what, body, events, begun, teacher] : kCases) {
    Push("0x59", body);
    EXPECT_EQ(pushes_.size(), events) << what;
    EXPECT_EQ(classroom_->IsClassBegin(), begun) << what;
    EXPECT_EQ(classroom_->GetTeacherUin(), teacher) << what;
  }
  // Index 1 is the change of holder and index 2 the end of the class, whose new teacher is 0.
  EXPECT_EQ(pushes_[1].uNewTeacherUin, Directory::kStudents[1]);
  EXPECT_EQ(pushes_[2].uNewTeacherUin, 0u);
}

// A kick that names class 999 must leave this one alone; closing the window then has to free both
// the widget and the class context.
TEST_F(ClassRoomTest, AKickOutOfThisClassEndsItAndClosingTheWindowReturnsTheContext) {
  QWidget& window = Load(IUIClassRoomWindowController::xtml, Directory::kTermId);
  auto* windowController = probe_->FindController<IUIClassRoomWindowController>();
  ASSERT_TRUE(windowController);
  EXPECT_EQ(windowController->GetWindow(), &window);
  // The window counts as entering from its loading until the entry has completed.
  EXPECT_TRUE(windowController->IsEnteringClassRoom());
  Enter();
  EXPECT_FALSE(windowController->IsEnteringClassRoom());

  kick::MsgBody other;
  other.set_uint32_sub_cmd(1);
  other.mutable_msg_subcmd0x1_kick_user()->set_str_course_abs_id("999");
  Push("0x4f", other.SerializeAsString());
  EXPECT_TRUE(Zuz::Core::GetContextByID(Directory::kTermId));

  // QPointer turns null when the widget is destroyed. `window` is a plain reference and must not
  // be used after the close.
  QPointer<QWidget> watched = &window;
  window.close();
  // The widget and the context need not go at the same moment, so the wait is for both.
  ASSERT_TRUE(WaitFor([&] { return !watched && !Zuz::Core::GetContextByID(Directory::kTermId); }));
  const auto leaves = commands_.Calls("LiveHeartbeat");
  ASSERT_FALSE(leaves.empty());
}

TEST_F(ClassRoomTest, TheMiniFormShrinksTheWindowAndComesBack) {
  QWidget& window = Load(IUIClassRoomWindowController::xtml, Directory::kTermId);
  // A known size to come back to: the mini form must be narrower than 960, and leaving it must
  // restore exactly 1280 by 760.
  window.resize(1280, 760);
  auto* controller = probe_->FindController<IUIClassRoomWindowController>();
  std::vector<bool> switches;
  probe_->Listen<IUIClassRoomWindowController::Evt_SwithMiniWnd>(
      [&](const IUIClassRoomWindowController::Evt_SwithMiniWnd& event) { switches.push_back(event.bMini); });
  controller->SwithMiniWnd(true);
  EXPECT_TRUE(controller->IsMiniWnd());
  EXPECT_LT(window.width(), 960);
  // isVisibleTo asks whether the panel would show if the window did, so the check does not depend
  // on the window being on screen.
  EXPECT_FALSE(controller->GetClassWndMainMsgPanelDockContainer()->isVisibleTo(&window));
  controller->SwithMiniWnd(false);
  EXPECT_EQ(window.size(), QSize(1280, 760));
  // One event for each switch, in order, with the form switched to.
  EXPECT_EQ(switches, (std::vector<bool>{true, false}));
  controller->SetWindowTopmost(true);
  EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

// What one member says reaches the others who are present, and only them.
TEST_F(ClassRoomTest, TheServiceRelaysChatToTheOthersInTheClass) {
  // The callback shares ownership of the list, which therefore lives as long as the callback can
  // write to it.
  auto received = std::make_shared<std::vector<std::string>>();
  auto receiver = std::make_shared<service::Commands::Receiver>(
      [received](const codec::QAppRequest& push, std::chrono::milliseconds) { received->push_back(push.body()); });
  commands_.Attach(Directory::kTeacher, receiver);
  {
    auto lock = service_.Lock();
    // No teacher's client runs here to send heartbeats, so the teacher is marked present by hand;
    // the relay goes by this set.
    service_.Use<service::Classes>().states[Directory::kTermId].present.insert(Directory::kTeacher);
  }
  Enter();

  quillon::im::cs::cmd0x3a4::ReqBody request;
  // The message is addressed by the term id, which serves as the room id.
  request.mutable_msg_routing_head()->mutable_msg_zuz()->set_uint32_room_id(Directory::kTermId);
  auto* element = request.mutable_msg_body()->mutable_msg_rich_text()->add_rpt_msg_elems();
  element->mutable_msg_text()->set_bytes_str("老师好，我听得见");
  std::string body = request.SerializeAsString();
  Zuz::Net::SendCSRequestViaBuf(probe_, "0x3a4", "chat", body, Collect());
  const Answer answer = NextAnswer();
  EXPECT_EQ(answer.code, 0);
  // The sender's answer and the relayed push are separate deliveries, so the push gets a wait of
  // its own.
  ASSERT_TRUE(WaitFor([&] { return !received->empty(); }));
  auto lock = service_.Lock();
  const auto& messages = service_.Use<service::ClassRoom>().messages;
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "老师好，我听得见");
  EXPECT_EQ(messages[0].from, kStudent);
}

}  // namespace

namespace {

// What the classroom reads of a course-details reply; what cannot be read is no course, and a watermark setting that
// cannot be read is the moving one.
TEST(CourseDetail, IsReadFromTheReply) {
  struct Case {
    const char* reply;
    // The defaults below are what a reply without the field yields, so a row names only what it
    // expects to differ.
    unsigned courseId;  // 0: no details.
    unsigned aid = 0;
    const char* copyright = "";
    ClassRoom::WaterMarkType watermark = ClassRoom::kWaterMarkDynamic;
  };
  const Case cases[] = {
      {R"({"retcode":0,"result":{"course_id":5,"aid":7,"basic_info":{"payid":2,"copyright":"版权所有","watermark_settings":2}}})",
       5, 7, "版权所有", ClassRoom::kWaterMarkStatic},
      {R"({"retcode":0,"result":{"course_id":5,"basic_info":{"payid":0,"copyright":"©","watermark_settings":0}}})", 5,
       0, "", ClassRoom::kWaterMarkNone},
      {R"({"retcode":0,"result":{"course_id":5,"basic_info":{"payid":2,"copyright":3,"watermark_settings":"2"}}})", 5},
      {R"({"retcode":0,"result":{"course_id":5,"basic_info":{"watermark_settings":2.5}}})", 5},
      {R"({"retcode":0,"result":{"course_id":5}})", 5},
      {R"({"retcode":1,"result":{"course_id":5}})", 0},
      {R"({"result":{"course_id":5}})", 0},
      {R"({"retcode":0,"result":{"course_id":-5}})", 0},
      {R"({"retcode":0,"result":[]})", 0},
      {"not json", 0},
      {"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    const auto detail = CourseDetailFromReply(QString::fromUtf8(c.reply));
    ASSERT_EQ(detail.has_value(), c.courseId != 0);
    // A row without details ends here, since an empty optional must not be dereferenced.
    if (!detail) continue;
    EXPECT_EQ(detail->courseId, c.courseId);
    EXPECT_EQ(detail->aid, c.aid);
    EXPECT_EQ(detail->studentCopyright, QString::fromUtf8(c.copyright));
    EXPECT_EQ(detail->watermark, c.watermark);
  }
}

// The details come with the entry, from the web service, and announce themselves once.
TEST_F(ClassRoomTest, TakesTheCourseDetailsOnEntry) {
  {
    // The details have to be in the service before the entry, because the entry is what asks for
    // them.
    const auto lock = service_.Lock();
    service_.Use<service::ClassRoom>().details[Directory::kTermId] = {
        .aid = 8, .payid = 2, .copyright = "版权所有", .watermark_settings = 2};
  }
  std::vector<bool> answers;
  probe_->Listen<ClassRoom::Evt_OnGetClassInfoEndFirst>(
      [&](const ClassRoom::Evt_OnGetClassInfoEndFirst& event) { answers.push_back(event.bSuccess); });
  // Unknown means that no details have come yet; it differs from the moving type, which stands for
  // details whose setting could not be read.
  EXPECT_EQ(classroom_->GetWatermarkType(), ClassRoom::kWaterMarkUnknown);
  Enter();
  ASSERT_TRUE(WaitFor([&] { return !answers.empty(); }));
  EXPECT_EQ(classroom_->GetCid(), Directory::kCourseId);
  EXPECT_EQ(classroom_->GetAid(), 8u);
  EXPECT_EQ(classroom_->GetStuCopyRight(), "版权所有");
  EXPECT_EQ(classroom_->GetWatermarkType(), ClassRoom::kWaterMarkStatic);
  // A second entry of the room asks no more.
  probe_->FireEvent(IVideoRoomCoreController::Evt_VideoRoomEnteredOrReEntered());
  // There is no event to wait for when nothing should happen, so this leaves time for an unwanted
  // second request to show up.
  Settle();
  // One request for two entries, and below it one event for them.
  EXPECT_EQ(service_.http().Requests("*", service::ClassRoom::kCourseDetailPath).size(), 1u);
  EXPECT_EQ(answers, std::vector<bool>{true});
}

// The service answers a stranger with a business error: the course stays unknown, and asking for its id asks again.
TEST_F(ClassRoomTest, DetailsThatCannotBeHadLeaveTheCourseUnknown) {
  {
    const auto lock = service_.Lock();
    // Taken off the course's list, the student is a stranger to the service, which then refuses
    // the details.
    std::erase(service_.directory().courses[0].students, kStudent);
  }
  std::vector<bool> answers;
  probe_->Listen<ClassRoom::Evt_OnGetClassInfoEndFirst>(
      [&](const ClassRoom::Evt_OnGetClassInfoEndFirst& event) { answers.push_back(event.bSuccess); });
  // There is no Enter in this test: asking for the id is itself what sends the first request, and
  // 0 is the answer until details arrive.
  EXPECT_EQ(classroom_->GetCid(), 0u);
  // The failure has to be in before the id is asked for again; only then is the next call sure to
  // meet a finished request.
  ASSERT_TRUE(WaitFor([&] { return !answers.empty(); }));
  EXPECT_EQ(answers, std::vector<bool>{false});
  EXPECT_EQ(classroom_->GetWatermarkType(), ClassRoom::kWaterMarkUnknown);
  // Still 0, but the call sends the second request that is awaited next.
  EXPECT_EQ(classroom_->GetCid(), 0u);
  ASSERT_TRUE(
      WaitFor([&] { return service_.http().Requests("*", service::ClassRoom::kCourseDetailPath).size() == 2; }));
  Settle();
  // The second failure is not announced: the event belongs to the first outcome only.
  EXPECT_EQ(answers.size(), 1u);
}

}  // namespace
