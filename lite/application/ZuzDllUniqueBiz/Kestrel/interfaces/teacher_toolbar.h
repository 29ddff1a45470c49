#pragma once

#include <QString>

#include "lite/framework/edubase/context/event.h"

class CZuzRootWindowWidget;
class CZuzWboardCtrlToolBarCtrlFlatVersion;

// The teacher's top toolbar. Main thread.
class IUITopTeacherToolbarControlle {
 public:
  // The toolbar's exit button. The page of `nCurrentTab` stops its share and sets `bHandled`; when none does, the
  // toolbar stops every share itself.
  struct Evt_ExitCurrentShareClicked : ZuzEvent<"ExitCurrentShareClicked"> {
    bool bHandled = false;
    int nCurrentTab = -1;
  };

  // Open the picture-in-picture camera and the screen head picture as the toolbar's buttons do; true when started.
  virtual bool StartPipShareFromUI(bool fromUser) = 0;
  virtual bool StartScreenHeadPipShareFromUI(bool fromUser) = 0;
  // Marks the tool with that name, "signIn" for example, as busy with a red point, or clears the mark.
  virtual void SetButtonActiveStateByName(const QString& name, bool active) = 0;

 protected:
  ~IUITopTeacherToolbarControlle() = default;
};

// The teacher's sub toolbar, with the whiteboard tools that also serve a screen share.
class IUISubTeacherToolBarController {
 public:
  // Null while there is none.
  virtual CZuzWboardCtrlToolBarCtrlFlatVersion* GetWBoardToolbarCtrls() = 0;
  // The tools' floating window over a share, or null.
  virtual CZuzRootWindowWidget* GetSubToolBarFlotWnd() = 0;

 protected:
  ~IUISubTeacherToolBarController() = default;
};
