#pragma once

#include "lite/framework/edubase/context/event.h"

class QRect;
class QWidget;

// The classroom's main window and its forms. Main thread.
class IUIClassRoomWindowController {
 public:
  // The student's description; the teacher's lies under Teacher/.
  static constexpr char xtml[] = ":/ForZuz/LiveClassRoom/Student/educlassroomforstu.ui";

  // The window switched to or from its mini form.
  struct Evt_SwithMiniWnd : ZuzEvent<"SwithMiniWnd"> {
    bool bMini = false;
  };
  struct Evt_SwithToMiniWndEnd : ZuzEvent<"SwithToMiniWndEnd"> {};
  struct Evt_FullScreenChange : ZuzEvent<"FullScreenChange"> {
    bool bFullScreen = false;
  };
  struct Evt_TopmostChange : ZuzEvent<"TopmostChange"> {
    bool bTopmost = false;
  };

  virtual QWidget* GetWindow() = 0;
  virtual bool IsEnteringClassRoom() = 0;

  virtual bool IsMiniWnd() = 0;
  virtual void SwithMiniWnd(bool mini) = 0;
  virtual bool IsFullScreen() = 0;
  virtual void SetFullScreen(bool fullScreen) = 0;
  virtual void SetWindowTopmost(bool topmost) = 0;
  virtual void MaxWindow() = 0;
  virtual void RestoreWindow() = 0;
  // Applies the mini or normal form again, with a side bar of that width beside the video.
  virtual void SwithToNewUIScreenShareMode(bool mini, const QRect* area, int sideBarWidth) = 0;
  // While on, the window stays on top of all others, has no maximise button and cannot be dragged.
  virtual void EnterVirtualScreenMode(bool on) = 0;
  virtual bool IsVirtualScreenMode() = 0;

  // Parts of the window; null when gone.
  virtual QWidget* GetVideoArea() = 0;
  virtual QWidget* GetClassWndMainVideoAndToolsContainerWidget() = 0;
  virtual QWidget* GetClassWndMainMsgPanelDockContainer() = 0;

 protected:
  ~IUIClassRoomWindowController() = default;
};
