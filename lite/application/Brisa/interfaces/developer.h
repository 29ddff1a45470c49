#pragma once

class IUIDeveloperController {
 public:
  static constexpr char xtml[] = ":/module/DeveloperWnd/DeveloperController.ui";

  virtual void ShowWin() = 0;
  // Whether the test-environment settings have been applied.
  virtual bool TestEventSettingRedEnd() = 0;

 protected:
  ~IUIDeveloperController() = default;
};
