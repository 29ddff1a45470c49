/*
 * Opens the settings window; its protected destructor bars deletion through the interface.
 */
#pragma once

class IUIAppSettingWinController {
 public:
  static constexpr char xtml[] = ":/module/AppSettingWin/UIAppSettingWinController.ui";

  virtual void ShowWnd() = 0;

 protected:
  ~IUIAppSettingWinController() = default;
};
