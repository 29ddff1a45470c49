#pragma once

// The teacher's window of the class-wide speaking rules, which shows what the permission settings hold and asks them
// to change what the teacher changed. Main thread.
class IUICourseSettingWndController {
 public:
  static constexpr char xtml[] = ":/ForZuz/LiveClassRoom/Teacher/CourseSettingWnd.ui";

  virtual void ShowWnd() = 0;

 protected:
  ~IUICourseSettingWndController() = default;
};
