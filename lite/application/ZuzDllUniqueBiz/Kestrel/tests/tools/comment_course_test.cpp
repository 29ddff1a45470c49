#include <QApplication>
#include <QToolButton>

#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/Brisa/module/webkit/base/web_kit_controller_base.h"
#include "lite/application/Brisa/util/tips/bubble_tips.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/tools/student_window_fixture.h"
#include "lite/application/eduproto/proto/Cmd0x3d6.pb.h"
#include "tests/service/tools/course_comments.h"

namespace {

using service::CourseComments;
using service::Directory;
using test_support::WaitFor;

namespace comment = quillon::im::cs::cmd0x3d6;

constexpr char kCommentUrl[] = "https://course.quillon.test/comment/comment.html?tid=";

// A student's classroom window whose course's comment conditions the local service keeps.
class CommentCourseTest : public StudentWindowTest {
 protected:
  CommentCourseTest() { comments_ = &service_.Use<CourseComments>(); }
  ~CommentCourseTest() override { delete CommentWindow(); }

  // What the classroom does when the student signs up for the course.
  void SignUp() {
    IUIClassRoomController::Evt_OnSignUp signUp;
    signUp.bSignedUp = true;
    classroom_->FireEvent(signUp);
  }

  QToolButton& Button() { return Child<QToolButton>(*window_, "CommentCourseBtn"); }
  QString Bubble() {
    auto* bubble = Child<QWidget>(*window_, "CT_IUICommentCourseBtnController").findChild<CShowBubbleTips*>();
    return bubble ? bubble->GetText() : QString();
  }
  static QWidget* CommentWindow() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (window->objectName() == "CT_IUICommentCourseWndController") return window;
    }
    return nullptr;
  }
  size_t Asked() { return commands_.Calls("0x3d6").size(); }

  CourseComments* comments_ = nullptr;
};

// A sign-up fetches the conditions at once; met, they enable the button, whose click opens the page in the comment
// window, and the page's "closeCommentBox" closes it.
TEST_F(CommentCourseTest, ASignUpOpensTheCommentAndThePageClosesItsWindow) {
  Open();
  EXPECT_FALSE(Button().isVisible());
  // The poll waits half a minute; the sign-up does not.
  SignUp();
  ASSERT_TRUE(WaitFor([&] { return Button().isVisible() && Button().isEnabled(); }));
  EXPECT_EQ(Bubble(), " 评论功能已开启! ");
  Screenshot(*window_, "student_comment_button");

  Button().click();
  ASSERT_TRUE(WaitFor([&] { return CommentWindow() && CommentWindow()->isVisible(); }));
  EXPECT_EQ(CommentWindow()->size(), QSize(715, 475));
  const QString url = kCommentUrl + QString::number(Directory::kTermId);
  EXPECT_EQ(Traced("[web]put_url:" + url), 1);
  Screenshot(*CommentWindow(), "student_comment_window");

  auto* page = dynamic_cast<CUIZuzWebKitControllerBase*>(
      classroom_->FindControllerInternel("IUICommentCourseWndController", {}, false));
  ASSERT_TRUE(page);
  QString answer;
  EXPECT_TRUE(page->OnWebJsCall("closeCommentBox", "{}", answer));
  EXPECT_EQ(answer, "{\"retcode\":0, \"msg\":\"success\", \"result\":\"\"}");
  ASSERT_TRUE(WaitFor([&] { return CommentWindow() == nullptr; }));

  // The next click makes a new window.
  Button().click();
  ASSERT_TRUE(WaitFor([&] { return CommentWindow() && CommentWindow()->isVisible(); }));
  EXPECT_EQ(Traced("[web]put_url:" + url), 2);
}

// Unmet conditions show in the bubble, at most three and as they are written, and keep the button disabled; the
// address is never asked for.
TEST_F(CommentCourseTest, UnmetConditionsKeepTheButtonDisabledAndListInTheBubble) {
  {
    auto lock = service_.Lock();
    comments_->conditions[Directory::kTermId] = {
        {"报名<b>本</b>课程", 1}, {"观看直播满10分钟", 2}, {"完成课堂签到", 0}, {"第四个条件", 1}};
  }
  Open();
  SignUp();
  ASSERT_TRUE(WaitFor([&] { return Button().isVisible(); }));
  Settle();
  EXPECT_FALSE(Button().isEnabled());
  const QString bubble = Bubble();
  EXPECT_TRUE(bubble.startsWith("<html><body><p>需满足以下3个条件, 才能评论课程:</p>"));
  EXPECT_TRUE(
      bubble.contains("<tr><td>报名&lt;b&gt;本&lt;/b&gt;课程</td><td align=\"right\"><font "
                      "color=\"#5fb41b\">已达成</font></td></tr>"));
  EXPECT_TRUE(bubble.contains("<tr><td>完成课堂签到</td><td align=\"right\"><font color=\"#999999\">未达成</font>"));
  EXPECT_FALSE(bubble.contains("第四个条件"));
  EXPECT_EQ(Asked(), 1u);
}

// An address refused with an error code is asked for again three times in the controller's life, and no more.
TEST_F(CommentCourseTest, ARefusedAddressIsAskedForThreeTimesMore) {
  comment::RspBody met;
  met.set_uint32_sub_cmd(1);
  auto* condition = met.mutable_msg_subcmd0x1_rsp_auth()->add_rpt_msg_auth_result();
  condition->set_str_title("报名本课程");
  condition->set_uint32_status(1);
  comment::RspBody refused;
  refused.set_uint32_sub_cmd(2);
  commands_.Script("0x3d6", service::Reply::Of(met));
  commands_.Script("0x3d6", {.code = 1, .body = refused.SerializeAsString()}, 4);
  Open();
  SignUp();
  ASSERT_TRUE(WaitFor([&] { return Asked() == 5; }));
  // A retry follows its refusal within 30 ms.
  EXPECT_FALSE(WaitFor([&] { return Asked() > 5; }, std::chrono::milliseconds(500)));
  EXPECT_TRUE(Button().isVisible());
  EXPECT_FALSE(Button().isEnabled());
}

}  // namespace
