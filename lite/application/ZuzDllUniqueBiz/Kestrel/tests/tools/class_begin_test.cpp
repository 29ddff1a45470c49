/*
 * Follows a class from before its start to its end, as the teacher's and the student's windows
 * show it. The page tests fire class state pushes at a classroom with a video room double and
 * check which page is on top. The begin tests use the full teacher's window: the panel asks for
 * the right to begin, the click starts the class at the service, and the chosen watermark is
 * broadcast as command 0x3f4. The final test takes the other end of that path and hands a student
 * the same watermark message. Replies to the right check, command 0x3ab, are scripted where it has
 * to fail.
 */
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

#include <QLabel>
#include "lite/application/Brisa/ZuzWidgets/msg_box_widget.h"
#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/tests/client/video_room_double.h"
#include "lite/application/Brisa/util/core/classroom.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/video_area_pages.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/hands/hands_fixture.h"
#include "lite/application/eduproto/proto/Cmd0x3ab.pb.h"
#include "lite/application/eduproto/proto/Cmd0x3f4.pb.h"
#include "lite/application/eduproto/proto/common/qapp_package.pb.h"
#include "tests/service/requests/classes.h"
#include "tests/service/tools/common_channel.h"

namespace {

using service::Directory;
using test_support::WaitFor;
using ClassRoom = IUIClassRoomController;
using Pages = IUIVideoAreaStackedPageSwitherController;
namespace cs = quillon::im::cs;

constexpr char kTeacherWindow[] = ":/ForZuz/LiveClassRoom/Teacher/TeacherClassRoomWin.ui";

// Names the same teacher as current and new, so the push describes a settled state and not a
// handover; 0 names nobody.
ClassRoom::Evt_ClassStatePush StatePush(bool begun, quint64 teacher) {
  ClassRoom::Evt_ClassStatePush push;
  push.bClassBegin = begun;
  push.uCurrentTeacherUin = teacher;
  push.uNewTeacherUin = teacher;
  return push;
}

class PageSwitcherTest : public KestrelTest {
 protected:
  // The uin decides who is logged in, which lets the student fixture reuse this set-up.
  explicit PageSwitcherTest(quint64 uin = Directory::kTeacher) : KestrelTest(uin) {
    SetCommonPairs(R"({"net_request_check": "0", "DisableHandsV2": "1"})");
  }

  Pages& Open(CZuzContext::ContextType type) {
    probe_ = OpenClassRoom(type);
    // Made before the window is loaded, so the video room is already in the context when the
    // window's controllers are created.
    CreateController<VideoRoomDouble, IVideoRoomCoreController>(probe_->GetZuzContext());
    Load(kTeacherWindow, Directory::kTermId);
    auto* pages = probe_->FindController<Pages>();
    if (!pages) throw std::runtime_error("no page switcher");
    return *pages;
  }

  CCoreClassControllerBase* probe_ = nullptr;
};

TEST_F(PageSwitcherTest, TheTeachersPageFollowsTheClassAndWhoHoldsIt) {
  Pages& pages = Open(CZuzContext::kCourse | CZuzContext::kTeacherOrMgr);
  ASSERT_TRUE(pages.GetStackedContainer());
  EXPECT_EQ(pages.GetCurrentPage(), Pages::kTeacherBeforeClass);
  EXPECT_EQ(pages.GetStackedContainer()->currentWidget()->objectName(), "Tea_BeforeClass_Page_index_2");
  // The rows run in order on one window, so each starts from the page that the row before left. A
  // running class in which nobody is named counts as held by somebody else, and the teacher gets
  // the assistant's page.
  const struct {
    const char* what;
    bool begun;
    quint64 teacher;
    const char* page;
  } kCases[] = {
      {"own class", true, Directory::kTeacher, "Tea_SelfIsCurrentTeacher_Page_index_3"},
      {"over", false, 0, "Tea_BeforeClass_Page_index_2"},
      {"another holds it", true, Directory::kStudents[1], "Tea_SelfIsAssist_Page_index_4"},
      {"nobody named", true, 0, "Tea_SelfIsAssist_Page_index_4"},
      {"taken over", true, Directory::kTeacher, "Tea_SelfIsCurrentTeacher_Page_index_3"},
  };
  for (const auto& [what, begun, teacher, page] : kCases) {
    probe_->FireEvent(StatePush(begun, teacher));
    EXPECT_EQ(pages.GetStackedContainer()->currentWidget()->objectName(), page) << what;
  }
}

class PageSwitcherForStudentTest : public PageSwitcherTest {
 protected:
  PageSwitcherForStudentTest() : PageSwitcherTest(Directory::kStudents[0]) {}
};

TEST_F(PageSwitcherForStudentTest, OthersSeeTheStudentPagesUnlessTheyHoldTheClass) {
  Pages& pages = Open(CZuzContext::kCourse | CZuzContext::kStudent);
  EXPECT_EQ(pages.GetCurrentPage(), Pages::kStudentBeforeClass);
  probe_->FireEvent(StatePush(true, Directory::kTeacher));
  EXPECT_EQ(pages.GetCurrentPage(), Pages::kStudentInClass);
  // Holding the class outweighs the student role that the classroom was opened with.
  probe_->FireEvent(StatePush(true, Directory::kStudents[0]));
  EXPECT_EQ(pages.GetCurrentPage(), Pages::kSelfIsCurrentTeacher);
  probe_->FireEvent(StatePush(false, 0));
  EXPECT_EQ(pages.GetCurrentPage(), Pages::kStudentBeforeClass);
}

// The teacher's window with the real classroom and video room controllers; the room has been entered, so the panel
// has asked for the right to begin.
class ClassBeginTest : public HandsTest {
 protected:
  QPushButton& Begin() { return Find<QPushButton>("ClassBeginButton ZuzStdBtn"); }
  // Reads the service's own record under its lock, so it tells whether the class has really begun
  // and not what the window shows.
  bool Begun() {
    auto lock = service_.Lock();
    return service_.Use<service::Classes>().states[Directory::kTermId].begun;
  }
  // The watermark kinds that the teacher has broadcast, oldest first.
  std::vector<std::string> Broadcasts() {
    std::vector<std::string> texts;
    // The watermark sits two messages deep: the call's body is a ReqBody whose bytes_body is a
    // CmdBody. Calls that do not parse, or that do not address both the students and the managers,
    // are left out.
    for (const service::Call& call : commands_.Calls("0x3f4")) {
      cs::cmd0x3f4::ReqBody request;
      cs::cmd0x3f4::CmdBody body;
      if (request.ParseFromString(call.body) && body.ParseFromString(request.bytes_body()) &&
          request.msg_users().uint32_all_students() != 0 && request.msg_users().uint32_all_managers() != 0)
        texts.push_back(body.str_req_details());
    }
    return texts;
  }
  // Fires the room-entered event again, which makes the panel repeat its request for the right. A
  // reply meant for that request must be scripted before this call.
  void AskAgain() {
    IVideoRoomCoreController::Evt_ClassVideoRoomEnterResult entered;
    classroom->FireEvent(entered);
    Settle();
  }
};

TEST_F(ClassBeginTest, TheTeacherWithTheRightBeginsAndTheChosenWatermarkGoesToTheStudents) {
  QPushButton& begin = Begin();
  // The button comes on once the reply granting the right has arrived.
  ASSERT_TRUE(WaitFor([&] { return begin.isEnabled(); }));
  Screenshot(*window, "class_begin_panel");
  auto& marquee = Find<QCheckBox>("marquee");
  auto& fixed = Find<QRadioButton>("radioButtonStaticMarquee");
  ASSERT_TRUE(marquee.isChecked());
  fixed.click();
  ASSERT_TRUE(fixed.isChecked());

  begin.click();
  // Checked straight after the click, before the service has answered: the button goes off at
  // once, so a second click cannot begin the class twice.
  EXPECT_FALSE(begin.isEnabled());
  ASSERT_TRUE(WaitFor([&] { return Begun(); }));
  ASSERT_TRUE(WaitFor([&] { return !Broadcasts().empty(); }));
  // The fixed watermark travels as mode 2. The text is compared exactly, including the newline at
  // its end.
  EXPECT_EQ(Broadcasts().front(), "{\"watermaskMode\":2}\n");

  // While the class runs the button stays off, whatever the hold after the click says.
  classroom->FireEvent(StatePush(true, Directory::kTeacher));
  EXPECT_FALSE(begin.isEnabled());
  // After the class, once the click's hold has ended.
  classroom->FireEvent(StatePush(false, 0));
  EXPECT_TRUE(WaitFor([&] { return begin.isEnabled(); }));
}

TEST_F(ClassBeginTest, SwitchingTheWatermarkOffSendsNothing) {
  QPushButton& begin = Begin();
  ASSERT_TRUE(WaitFor([&] { return begin.isEnabled(); }));
  auto& marquee = Find<QCheckBox>("marquee");
  // The box starts out checked, so one click switches the watermark off.
  marquee.click();
  ASSERT_FALSE(marquee.isChecked());
  EXPECT_FALSE(Find<QRadioButton>("radioButtonDynamicMarquee").isEnabled());
  begin.click();
  ASSERT_TRUE(WaitFor([&] { return Begun(); }));
  // The class has begun, but a broadcast could still be on its way; settling first gives the empty
  // list below its meaning.
  Settle();
  EXPECT_TRUE(Broadcasts().empty());
}

// A reply that fails its check tells the teacher and keeps the button off, and so does a later class-off push.
TEST_F(ClassBeginTest, AFailedRightCheckKeepsTheButtonOff) {
  // The right has been granted once before the bad replies come, so the button's going off is
  // their effect.
  ASSERT_TRUE(WaitFor([&] { return Begin().isEnabled(); }));
  cs::cmd0x3ab::RspBody wrongSubCommand;
  wrongSubCommand.set_uint32_sub_cmd(1);
  // One reply has no body and the other carries sub-command 1, where the refusal in the next test
  // uses 5. The number in brackets differs by cause, which is how the two messages are told apart.
  const struct {
    const char* what;
    service::Reply reply;
    const char* text;
  } kCases[] = {
      {"empty", {}, "获取自身上课权限失败: 协议回包为空，请稍后重试(042-116.1)"},
      {"another sub-command", service::Reply::Of(wrongSubCommand), "(042-116.4)"},
  };
  for (const auto& [what, reply, text] : kCases) {
    commands_.Script("0x3ab", reply);
    AskAgain();
    CZuzMsgBoxWidget& box = AwaitBox(text);
    EXPECT_NO_THROW(AwaitBox("获取上课权限失败, 默认无上课权限")) << what;
    EXPECT_FALSE(Begin().isEnabled()) << what;
    // With the right confirmed, the end of a class switches the button back on, as in the first
    // test. Here it must not.
    classroom->FireEvent(StatePush(false, 0));
    EXPECT_FALSE(Begin().isEnabled()) << what;
    box.close();
  }
}

TEST_F(ClassBeginTest, ATeacherWithoutTheRightIsTurnedOut) {
  cs::cmd0x3ab::RspBody refused;
  // A well-formed reply that says no, unlike the failed checks above: it closes the classroom and
  // does not just disable the button.
  refused.set_uint32_sub_cmd(5);
  refused.mutable_msg_subcmd0x5_rsp_check_role_class_right()->set_uint32_have(0);
  commands_.Script("0x3ab", service::Reply::Of(refused));
  AskAgain();
  // The classroom's context can no longer be found by its id once the teacher has been turned out.
  EXPECT_TRUE(WaitFor([] { return !Zuz::Core::GetContextByID(Directory::kTermId); }));
}

}  // namespace

namespace {

// The service hands the teacher's watermark to the students present, whose video then carries it.
class WatermarkRelayTest : public HandsTest {
 protected:
  WatermarkRelayTest() : HandsTest(Directory::kStudents[0]) { service_.Use<service::CommonChannel>(); }
};

TEST_F(WatermarkRelayTest, TheStudentShowsTheWatermarkTheTeacherSent) {
  // Built from the inside out, as Broadcasts takes it apart: the watermark text in a CmdBody, that
  // in a ReqBody addressed to the students of this class, and that in the request record.
  cs::cmd0x3f4::CmdBody command;
  command.set_uint32_cmd_id(0);
  command.set_str_req_details("{\"watermaskMode\":2}\n");
  cs::cmd0x3f4::ReqBody request;
  request.mutable_msg_users()->set_uint32_all_students(2);
  request.set_str_course_abs_id(std::to_string(Directory::kTermId));
  request.set_bytes_body(command.SerializeAsString());
  codec::QAppRequest record;
  record.set_cmd("0x3f4");
  record.set_body(request.SerializeAsString());
  // Only the class's teacher may send.
  commands_.Execute(Directory::kStudents[1], record);
  Settle();
  QWidget& layer = Find<QWidget>("CT_IUIZuzMarqueeController");
  // Looks for a visible label in the watermark layer afresh on each call, as labels may be added
  // after the message arrives.
  const auto shown = [&] {
    for (const QLabel* label : layer.findChildren<QLabel*>())
      if (label->isVisible()) return true;
    return false;
  };
  // The other student's attempt has had time to arrive, so an empty layer shows that it was not
  // passed on.
  EXPECT_FALSE(shown());
  // The record is the same as before; the sender alone has changed.
  commands_.Execute(Directory::kTeacher, record);
  EXPECT_TRUE(WaitFor(shown));
  Screenshot(*window, "student_fixed_watermark");
}

}  // namespace
