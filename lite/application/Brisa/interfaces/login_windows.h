#pragma once

// The windows through which a user logs in.

class IUITarnLoginWndController {
 public:
  static constexpr char xtml[] = ":/ForZuz/LoginWnd/ZuzLoginWnd/ZuzLoginWnd.ui";

  virtual void MinimizeOrRestoreWnd(bool minimize) = 0;

 protected:
  ~IUITarnLoginWndController() = default;
};

class IUIBrambleLoginWndController {
 public:
  static constexpr char xtml[] = ":/ForZuz/LoginWnd/BrambleLoginWnd/BrambleLoginWnd.ui";

 protected:
  ~IUIBrambleLoginWndController() = default;
};
