#pragma once

#include <QString>

#include "lite/framework/edubase/context/event.h"

// The main window of the ordinary edition. Its events bear the same names as the course-list window's, and so reach
// the same listeners.
class IUIFirstPageWndController {
 public:
  static constexpr char xtml[] = ":/ForZuz/GolobalControllers/CourseListWnd/firstPageWnd.ui";

  enum PageType : int { kFirstPage = 0, kClassList = 1 };
  enum HomeMenuType : int { kAccountMenu = 0, kCursorMenu = 1, kFunctionMenu = 2 };

  struct Evt_WindowWillFirstShow : ZuzEvent<"WindowWillFirstShow"> {};
  // A listener that can bring a hidden window back sets both.
  struct Evt_QueryCloseWindow : ZuzEvent<"QueryCloseWindow"> {
    bool bHandled = false;
    bool bCanHideToTray = false;
  };
  struct Evt_AppCacheCleaned : ZuzEvent<"AppCacheCleaned"> {};

  // False shows the window normally and raises it.
  virtual void ShowOrHide(bool minimize) = 0;
  virtual void MinimizeOrRestoreWnd(bool minimize) = 0;
  // The window is deleted in a later turn of the event loop.
  virtual void DestoryWnd() = 0;
  // Returns when the menu has closed.
  virtual void ShowContextMenuToCursorPos() = 0;
  virtual void UpdateUserName(const QString& name) = 0;
  virtual void UpdateMenuUpgradeInfoRedPoint(bool show) = 0;
  // That page's history has grown.
  virtual void CanGoBack(PageType page) = 0;
  virtual void ShowLoginWnd() = 0;
  virtual void AdjustWndPositionAfterDrag() = 0;
  virtual void SetWebAction(const QString& action) = 0;

 protected:
  ~IUIFirstPageWndController() = default;
};
