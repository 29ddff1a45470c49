#pragma once

// The windows through which a user logs in.

class IUITarnLoginWndController {
 public:
  static constexpr char xtml[] = ":/ForZuz/LoginWnd/ZuzLoginWnd/ZuzLoginWnd.ui";

  virtual void MinimizeOrRestoreWnd(bool minimize) = 0;
  virtual void ShowBindWnd() = 0;
  virtual void ShowMainLoginWnd() = 0;
  // Forgets the stored login and the pages' cookies, and closes the window.
  virtual void ResetLoginWnd() = 0;

 protected:
  ~IUITarnLoginWndController() = default;
};

class IUIBrambleLoginWndController {
 public:
  static constexpr char xtml[] = ":/ForZuz/LoginWnd/BrambleLoginWnd/BrambleLoginWnd.ui";

 protected:
  ~IUIBrambleLoginWndController() = default;
};
