#pragma once

// The teacher's sign-in window, which the classroom makes ahead when the room is entered. Main thread.
class IUIAttendSignInWndForFerlinController {
 public:
  static constexpr char kName[] = "IUIAttendSignInWndForFerlinController";
  static constexpr char xtml[] = ":/ForZuz/LiveClassRoom/Teacher/SignIn/ZuzAttendSignInWnd.ui";

  virtual void ShowOrHideSignInWnd() = 0;

 protected:
  ~IUIAttendSignInWndForFerlinController() = default;
};
