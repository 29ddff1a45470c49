#pragma once

// The student's side of a sign-in: a core controller that learns of it, and the window with its count-down.
class IStudentSignInCoreController {
 protected:
  ~IStudentSignInCoreController() = default;
};

class IUIStudentSignInWndController {
 public:
  static constexpr char xtml[] = ":/ForZuz/LiveClassRoom/Student/SignIn/StudentSignInWnd.ui";

  // `seq` is the sign-in's start in server seconds; it lasts `signTime` seconds.
  virtual void SignIn(unsigned seq, unsigned signTime) = 0;
  // `leftTime` seconds are left, which is also the bar's range.
  virtual void SignInByLeftTime(unsigned seq, unsigned leftTime) = 0;

 protected:
  ~IUIStudentSignInWndController() = default;
};
