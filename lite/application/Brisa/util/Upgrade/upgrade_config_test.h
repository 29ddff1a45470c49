#pragma once

#include <QString>

// A developer's window whose texts stand in for the replies of the two upgrade checks while it is open. The upgrade
// logic looks it up in the global context and never creates it; an empty text means the real reply. Main thread.
class IUIUpgradeConfigTestWndController {
 public:
  static constexpr char xtml[] = ":/module/DeveloperWnd/UpgradeConfigTestWnd/UpgradeConfigTestWndController.ui";

  virtual void ShowWnd() = 0;
  virtual QString GetTestUpgradeConfigText() = 0;
  virtual QString GetTestOfficialWebsiteConfigText() = 0;

 protected:
  ~IUIUpgradeConfigTestWndController() = default;
};
