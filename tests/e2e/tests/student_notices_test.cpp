// A student in a class reads the notices that the local service pushes, takes the placeholder back when the teacher
// deletes the course notice, and comments on the course in the page that closes its own window.

#include <gmock/gmock.h>

#include "tests/e2e/driver/client.h"
#include "tests/service/classroom/introduction.h"
#include "tests/service/program/all_features.h"
#include "tests/service/requests/classes.h"
#include "tests/service/test_service.h"
#include "tests/service/tools/course_comments.h"
#include "tests/service/tools/student_notices.h"
#include "tests/support/wait.h"

namespace {

using e2e::Client;
using service::Directory;
using service::StudentNotices;
using test_support::WaitFor;

constexpr char kClassRoom[] = "^几何入门";
constexpr char kCommentWindow[] = "^课程评价$";
constexpr char kSite[] = "https://course.quillon.test";
// The comment button closes the title bar's left group, after the course's name, share and report.
constexpr e2e::Point kCommentButton{240, 16};
// In the notice area at the top of the right-hand column: the mark at the left of the notice page, blue for the
// course's and orange for the sub-notice, and the upper left of the public notice's picture.
constexpr e2e::Point kPageMark{-296, 100};
constexpr e2e::Point kPicture{-294, 76};
constexpr uint32_t kSubNoticeMark = 0xF5A623;
constexpr uint32_t kPictureColour = 0x40A1F0;
// The page's "提交评价", below the stars and the text field.
constexpr e2e::Point kSendComment{108, 348};

class StudentNoticesInClass : public testing::Test {
 protected:
  StudentNoticesInClass() { service::UseAllFeatures(service_); }

  bool Present(uint64_t uin) {
    const auto lock = service_.Lock();
    return service_.Use<service::Classes>().states[Directory::kTermId].present.contains(uin);
  }

  service::TestService service_;
  StudentNotices& notices_ = service_.Use<StudentNotices>();
};

TEST_F(StudentNoticesInClass, NoticesTakeTurnsADeletedOneGivesThePlaceholderBackAndACommentClosesItsPage) {
  const std::string page = std::string(kSite) + StudentNotices::kPagePath;
  {
    const auto lock = service_.Lock();
    service_.Use<service::Introduction>().texts[Directory::kTermId] = "本节课讲分数的加减，课件见 " + page;
    notices_.web_urls[Directory::kTermId] = page + "?kind=course&text=" + "%E8%AF%BE%E5%90%8E%E7%BB%83%E4%B9%A0";
  }
  notices_.SetPublicNotice(std::string(kSite) + StudentNotices::kPicturePath, "期末公开课", "本周六晚八点开讲",
                           std::string(kSite) + "/open");

  Client student("student");
  student.Start();
  student.LogIn(Directory::kStudents[0]);
  student.OpenCourse();
  student.AwaitWindow(kClassRoom);
  ASSERT_TRUE(WaitFor([&] { return Present(Directory::kStudents[0]); }));
  student.Await("the course's web notice", [&] { return student.HasLogLine(0, "OnLoadComplete", "kind=course"); });
  student.Screenshot("e2e-student-text-notice");
  // The banner moves on every four seconds.
  student.AwaitColour(kClassRoom, kPageMark, e2e::kAccentColour);
  student.Screenshot("e2e-student-web-notice");
  student.AwaitColour(kClassRoom, kPicture, kPictureColour);
  student.Screenshot("e2e-student-picture-notice");

  notices_.PushSubNotice(Directory::kTermId, {page + "?kind=sub&text=%E9%99%90%E6%97%B6", 600});
  student.Await("the pushed sub-notice", [&] { return student.HasLogLine(0, "OnLoadComplete", "kind=sub"); });
  student.AwaitColour(kClassRoom, kPageMark, kSubNoticeMark);
  student.Screenshot("e2e-student-sub-notice");

  {
    const auto lock = service_.Lock();
    service_.Use<service::Introduction>().texts[Directory::kTermId].clear();
  }
  notices_.SetWebNotice(Directory::kTermId, "");

  // The comment's conditions are polled half a minute after the class opens; all are met, so the address follows
  // and the button opens the page. By then the deleted notice has long given way to the placeholder.
  student.AwaitLog("[CommentCourse]comment url:");
  student.Screenshot("e2e-student-notice-deleted");
  student.Click(kClassRoom, kCommentButton);
  student.AwaitWindow(kCommentWindow);
  student.AwaitColour(kCommentWindow, kSendComment, e2e::kAccentColour);
  student.Screenshot("e2e-student-comment");
  student.Click(kCommentWindow, kSendComment);
  student.AwaitNoWindow(kCommentWindow);
  const auto lock = service_.Lock();
  const auto& comments = service_.Use<service::CourseComments>().comments;
  ASSERT_EQ(comments.size(), 1u);
  EXPECT_EQ(comments[0].uin, Directory::kStudents[0]);
  EXPECT_EQ(comments[0].term_id, Directory::kTermId);
  EXPECT_EQ(comments[0].score, 5);
}

}  // namespace
