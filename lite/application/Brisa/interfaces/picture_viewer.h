#pragma once

#include <QString>

class IUIPictureViewerWndController {
 public:
  static constexpr char xtml[] = ":/module/pictureViewer/pictureViewer.ui";

  // `forceDownload` fetches the picture even if it is in the cache.
  virtual void ShowWnd(const QString& url, bool isFullScreen, bool forceDownload) = 0;

 protected:
  ~IUIPictureViewerWndController() = default;
};
