#pragma once

#include <QString>

// The small window in which the teacher names the presentation program.
class IUISetPPTPathWndController {
 public:
  static constexpr char xtml[] = ":/module/PPTSettingWnd/SetPPTPathWndController.ui";
  // The common setting that keeps the program's path.
  static constexpr char strPPTExeConfigPathKey[] = "ppt_exe_path_tea";

  virtual void ShowWnd() = 0;
  // Changes what the next first showing puts into the field, not the field itself.
  virtual void SetPPTExePath(const QString& path) = 0;

 protected:
  ~IUISetPPTPathWndController() = default;
};
