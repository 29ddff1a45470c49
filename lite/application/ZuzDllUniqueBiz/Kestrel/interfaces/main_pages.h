#pragma once

#include <QString>

// The pages that the main windows host. Goback returns the number of pages left in the page's history.

class IUICourseListWebKitController {
 public:
  virtual void NotifyWebClearAutoLoginKey() = 0;
  virtual void RefreshWeb(bool ignoreCache) = 0;
  virtual int Goback() = 0;
  virtual void LoadCourseListWebPage() = 0;
  // Handed to the page as soon as it has loaded.
  virtual void SetWebAction(const QString& action) = 0;

 protected:
  ~IUICourseListWebKitController() = default;
};

class IUIFirstPageWebkitController {
 public:
  virtual void RefreshWeb(bool ignoreCache) = 0;
  virtual int Goback() = 0;
  virtual void LoadFirstPage() = 0;

 protected:
  ~IUIFirstPageWebkitController() = default;
};
