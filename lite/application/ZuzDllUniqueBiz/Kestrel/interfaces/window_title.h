#pragma once

#include <QString>
#include <vector>

#include "lite/framework/edubase/context/event.h"

// The classroom window's own title bar: its title text, keep-on-top and "more" buttons, and the menu behind the
// latter. The classroom window's description holds it as "CT_IUIWindowTitleController". Main thread.
class IUIWindowTitleController {
 public:
  // Asks the teacher's top toolbar to unfold (true) or fold.
  struct Evt_RequestTeacherTopToolBarDropDown : ZuzEvent<"RequestTeacherTopToolBarDropDown"> {
    bool bDropDown = false;
  };

  virtual void EnableWindowTopmost(bool enable) = 0;
  // Opens the classroom settings at its first page; the names are not consulted.
  virtual void ShowSettingWnd(const std::vector<QString>& tabs) = 0;
  virtual void AddOrRemoveWindowTitleKeyWord(const QString& keyword, bool add) = 0;
  // The class's share page and its trial-ticket page, in one window that the second request reuses.
  virtual void ShowShareWin() = 0;
  virtual void ShowTicketWin() = 0;
  virtual void ShowOrHideTitleArea(bool show) = 0;

 protected:
  ~IUIWindowTitleController() = default;
};
