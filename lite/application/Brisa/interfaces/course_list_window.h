/*
 * Lets other code show, minimise and close the main window and update its user name, menus and red
 * points. Its events are aliases of the first page's own types, so a handler written for one
 * window's events fits the other's.
 */
#pragma once

#include <QRect>
#include <QVector>

#include "lite/application/Brisa/interfaces/first_page.h"

// The main window of the lite and D12 editions.
class IUICourseListWndController {
 public:
  // A set of bits.
  enum RedPointType : unsigned { kRedPointUserInfo = 1, kRedPointUpgrade = 2 };

  using Evt_WindowWillFirstShow = IUIFirstPageWndController::Evt_WindowWillFirstShow;
  using Evt_QueryCloseWindow = IUIFirstPageWndController::Evt_QueryCloseWindow;
  using Evt_AppCacheCleaned = IUIFirstPageWndController::Evt_AppCacheCleaned;

  virtual void ShowOrHide(bool minimize, bool withPrivateMessage, bool moveToButton) = 0;
  virtual void MinimizeOrRestoreWnd(bool minimize) = 0;
  virtual void DestoryWnd() = 0;
  virtual void ShowContextMenuToCursorPos() = 0;
  // On the screen. Without the button `rect` stays as it is.
  virtual void GetMessageBtnPosition(QRect& rect) = 0;
  virtual bool ShowAboutWnd(QVector<QString> unused) = 0;
  virtual bool ShowOpenCourseByTermidWnd(QVector<QString> unused) = 0;
  virtual void UpdateMenuUpgradeInfoRedPoint(bool show) = 0;
  // The values are bits, so both together make 3; passing such a combination needs a cast back to
  // the enum.
  virtual void ShowOrHideRedPoint_ForBramble(RedPointType type, bool show) = 0;
  virtual void UpdateUserName(const QString& name) = 0;
  virtual void UpdateUserRealNameVerifyState_ForBramble(bool verified) = 0;
  virtual void SetWebAction(const QString& action) = 0;

 protected:
  // Protected and not virtual: holders of this interface cannot delete the window controller
  // through it.
  ~IUICourseListWndController() = default;
};
