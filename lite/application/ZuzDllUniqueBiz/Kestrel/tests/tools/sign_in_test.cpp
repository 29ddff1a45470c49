#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/tools/tools_fixture.h"

namespace {

using service::Directory;
using test_support::WaitFor;
namespace cs = quillon::im::cs::cmd0x3e0;

constexpr uint64_t kStudent = Directory::kStudents[0];

class StudentSignInTest : public ToolsTest {
 protected:
  // The host adds the sign-in's core controller to a student's classroom; here the test does.
  StudentSignInTest() : ToolsTest(kStudent) {
    Zuz::Core::AddCoreController(classroom->GetZuzContext(), "IStudentSignInCoreController");
  }

  cs::RspBody Teacher(uint32_t operation, uint32_t seconds = 0) {
    cs::ReqBody request;
    request.set_uint32_sub_cmd(2);
    auto* sign = request.mutable_msg_subcmd0x2_req_sign();
    sign->set_uint32_sub_cmd(operation);
    sign->mutable_msg_subcmd0x1_req_startsign()->set_uint32_tid(Directory::kTermId);
    sign->mutable_msg_subcmd0x1_req_startsign()->set_uint32_lastseconds(seconds);
    sign->mutable_msg_subcmd0x1_req_startsign()->set_uint32_total_num(2);
    sign->mutable_msg_subcmd0x3_req_getsigninfo()->set_uint32_tid(Directory::kTermId);
    return Send(Directory::kTeacher, request);
  }
  QStackedWidget* Stack() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->objectName() == "CT_IUIStudentSignInWndController" && top->isVisible())
        return top->findChild<QStackedWidget*>("frm_signIn");
    }
    return nullptr;
  }
  QString Page() { return Stack() ? Stack()->currentWidget()->objectName() : QString(); }
};

// The teacher starts; the student's window counts down, the click signs in, the tally counts it and a second start
// while it runs is refused.
TEST_F(StudentSignInTest, TheStudentSignsInAndTheTallyCountsIt) {
  ASSERT_TRUE(present_.contains(kStudent));
  ASSERT_EQ(Teacher(1, 120).int32_result(), 0);
  ASSERT_TRUE(WaitFor([&] { return Page() == "frm_sign"; }));
  auto& time = *Stack()->findChild<QLabel*>("sta_timeCount");
  // While the client's idea of the server's clock is a second behind the start, the label keeps its old text.
  EXPECT_TRUE(WaitFor([&] {
    return QStringList{"02:00", "01:59", "01:58"}.contains(time.text());
  })) << time.text().toStdString();
  Screenshot(*Stack()->window(), "student_sign_in");
  Stack()->findChild<QPushButton*>("btn_sign ZuzSmallBtn")->click();
  ASSERT_TRUE(WaitFor([&] { return Page() == "frm_signSuccess"; }));
  Screenshot(*Stack()->window(), "student_signed_in");

  const cs::RspBody tally = Teacher(3);
  const auto& info = tally.msg_subcmd0x2_rsp_sign().msg_subcmd0x3_rsp_getsigninfo();
  EXPECT_EQ(info.uint32_signed_num(), 1u);
  EXPECT_EQ(info.uint32_total_num(), 1u);
  ASSERT_EQ(info.sign_stu_list_size(), 1);
  EXPECT_EQ(info.sign_stu_list(0).uin(), kStudent);
  EXPECT_EQ(Teacher(1, 60).int32_result(), service::SignIns::kStillRunning);

  // The window closes by itself; a class-state push that the class is off closes any other.
  ASSERT_TRUE(WaitFor([&] { return Page().isEmpty(); }));
}

// A student who enters during a sign-in is asked from what the service tells, unless the student has signed.
TEST_F(StudentSignInTest, EnteringDuringASignInShowsItOnlyToThoseWhoHaveNotSigned) {
  ASSERT_EQ(Teacher(1, 90).int32_result(), 0);
  ASSERT_TRUE(WaitFor([&] { return Page() == "frm_sign"; }));
  Stack()->window()->close();
  ASSERT_TRUE(WaitFor([&] { return Page().isEmpty(); }));

  classroom->FireEvent(IUIClassRoomController::Evt_EnterRoomComplete());
  ASSERT_TRUE(WaitFor([&] { return Page() == "frm_sign"; }));
  Stack()->findChild<QPushButton*>("btn_sign ZuzSmallBtn")->click();
  ASSERT_TRUE(WaitFor([&] { return Page() == "frm_signSuccess"; }));
  Stack()->window()->close();
  ASSERT_TRUE(WaitFor([&] { return Page().isEmpty(); }));

  commands_.ForgetCalls();
  classroom->FireEvent(IUIClassRoomController::Evt_EnterRoomComplete());
  ASSERT_TRUE(WaitFor([&] { return !commands_.Calls("OnlineClassImLogic").empty(); }));
  Settle();
  EXPECT_TRUE(Page().isEmpty());
}

}  // namespace
