#pragma once

#include <QString>

class IUIFirstPageWndController {
 public:
  static constexpr char xtml[] = ":/ForZuz/GolobalControllers/CourseListWnd/firstPageWnd.ui";

  // False shows the window normally and raises it.
  virtual void ShowOrHide(bool minimize) = 0;
  virtual void MinimizeOrRestoreWnd(bool minimize) = 0;
  virtual void UpdateUserName(const QString& name) = 0;
  virtual void SetWebAction(const QString& action) = 0;
  // The window is deleted in a later turn of the event loop.
  virtual void DestoryWnd() = 0;

 protected:
  ~IUIFirstPageWndController() = default;
};
