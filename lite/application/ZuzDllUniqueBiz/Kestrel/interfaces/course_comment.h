#pragma once

#include <QString>

// The student's button in the classroom's title bar that opens the course's comment page once the service says that
// all its conditions are met; a bubble lists them. Main thread.
class IUICommentCourseBtnController {
 protected:
  ~IUICommentCourseBtnController() = default;
};

// The window of the comment page, which closes it through "closeCommentBox" when the comment is sent.
class IUICommentCourseWndController {
 public:
  static constexpr char xtml[] = ":/ForZuz/LiveClassRoom/Student/TitleArea/CommonTeacher/CommentCourseWnd.ui";

  virtual void SetCommentURL(const QString& url) = 0;
  // Shows the window in the middle of the screen and loads the page again.
  virtual void OpenCommentBox() = 0;

 protected:
  ~IUICommentCourseWndController() = default;
};
