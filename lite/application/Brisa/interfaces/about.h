/*
 * Opens the about window for callers that cannot delete it.
 */
#pragma once

class IUIAboutWinController {
 public:
  static constexpr char xtml[] = ":/module/aboutwnd/AboutWndController.ui";

  virtual void ShowAboutWnd() = 0;

 protected:
  ~IUIAboutWinController() = default;
};
