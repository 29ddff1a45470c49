#pragma once

#include <QMargins>
#include <QRect>

#include "lite/framework/edubase/base/function.h"
#include "lite/framework/edubase/context/event.h"
#include "lite/framework/edubase/platform/hwnd.h"

class QWidget;

// The teacher's screen tab. It shares an area, the last area, the full screen or one window. Main thread.
class IUIClassRoomScreenShareTabPageController {
 protected:
  ~IUIClassRoomScreenShareTabPageController() = default;
};

// The translucent window over the whole desktop in which the teacher drags out the area to share.
class IUIScreenShareChooseWndController {
 public:
  static constexpr char xtml[] =
      ":/ForZuz/LiveClassRoom/Teacher/ClassRoomTab/ScreenShare/ScreenShareWnd/UIScreenShareChooseWndController.ui";

  // Fired before the chooser closes. The area is global and inclusive; null on a cancel.
  struct Evt_OnUserChooseFinished : ZuzEvent<"OnUserChooseFinished"> {
    QRect rcChoose;
    bool bConfirmed = false;
  };

  virtual void ShowWnd() = 0;

 protected:
  ~IUIScreenShareChooseWndController() = default;
};

// The frame around the shared area or window on the teacher's own screen, with a whiteboard over it.
class IUIScreenShareingRectController {
 public:
  static constexpr char xtml[] =
      ":/ForZuz/LiveClassRoom/Teacher/ClassRoomTab/ScreenShare/ScreenShareWnd/ScreenShareingWndController.ui";

  // 200 ms after the teacher last moved or resized the frame; global and inclusive.
  struct Evt_OnScreenShareRectChange : ZuzEvent<"OnScreenShareRectChange"> {
    QRect rcShareRect;
    bool bFromVirtualDesktop = false;
  };
  struct Evt_OnScreenShareWindowShowOrHide : ZuzEvent<"OnScreenShareWindowShowOrHide"> {
    bool bShow = false;
  };

  virtual void StartOrStopShare(bool show) = 0;
  // Writes the frame's window into `*pWin` when it is shown, or with `force` in any case.
  virtual void GetShareingRectWin(QWidget** pWin, bool force) = 0;
  // An area (a null window), or a window that the frame follows (a null area).
  virtual void SetShareType(QRect* rect, CZuzHwnd hwnd) = 0;
  virtual void ExitInWhiteBoard() = 0;
  // Between the frame's window and the area, in device pixels.
  virtual QMargins GetShareMargins() = 0;
  virtual QRect GetShareingRect() = 0;

 protected:
  ~IUIScreenShareingRectController() = default;
};

// An outline around the area shared last time, shown while the pointer rests on its button.
class IUIScreenShareLastAreaGuideController {
 public:
  static constexpr char xtml[] =
      ":/ForZuz/LiveClassRoom/Teacher/ClassRoomTab/ScreenShare/ScreenShareWnd/UIScreenShareLastAreaGuideController.ui";

  virtual void Show(QRect* lastArea) = 0;
  virtual void Hide(bool bDelete) = 0;

 protected:
  ~IUIScreenShareLastAreaGuideController() = default;
};

// The key display and the click effect of a screen share, switched from the toolbar and remembered per user.
class IUIScreenSharingToolsController {
 public:
  virtual void ShowToolsMenu(QRect area) = 0;
  virtual void DisableTools() = 0;
  virtual void RestoreTools() = 0;
  virtual void EnableKeyboardShow(bool on) = 0;
  virtual void EnableMouseClickShow(bool on) = 0;
  virtual bool IsLastTimeShowKeyboardOpen() = 0;
  virtual bool IsLastTimeShowMouseOpen() = 0;

 protected:
  ~IUIScreenSharingToolsController() = default;
};

// Between the frame's window and the area it marks; the last-area guide uses the same.
inline constexpr QMargins g_shareingAreaToWinMargin{3, 11, 2, 2};

// The virtual desktop: a clean picture behind the teacher's windows in the middle of the screen, shared in place of
// the system desktop. Other programs' windows that the teacher brings up are fitted into it. Main thread.
class IUIVirtualDesktopShareController {
 public:
  // True when it runs with its frame hook in place, also when it already ran.
  virtual bool StartShare() = 0;
  virtual bool IsStartedState() = 0;
  // Cuts the area out of the classroom window, so that the picture and the fitted windows show through.
  virtual void OnStartSucceed() = 0;
  virtual void StopShare() = 0;

 protected:
  ~IUIVirtualDesktopShareController() = default;
};

// The window that introduces the virtual desktop, lets the teacher choose its picture and starts it.
class IUIVirtualDesktopStartConfigWndController {
 public:
  static constexpr char xtml[] =
      ":/ForZuz/LiveClassRoom/Teacher/ClassRoomTab/VirtualDesktopMode/VirtualDesktopStartConfigWnd.ui";

  // Shows the window modally; its start button runs `onStart` while the callback's owner lives.
  virtual void ShowWnd(CZuzFunction<void()> onStart) = 0;

 protected:
  ~IUIVirtualDesktopStartConfigWndController() = default;
};
