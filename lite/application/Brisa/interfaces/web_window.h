#pragma once

#include <QMap>
#include <QVariant>

#include "lite/framework/edubase/base/function.h"

// A stand-alone window that shows one page. Closing it destroys it.
class IUIWebWndController {
 public:
  static constexpr char xtml[] = ":/res/ui/controls/WebpageWindowd.ui";
  static constexpr char xtmlNoTitle[] = ":/res/ui/controls/WebpageWndNoTitle.ui";

  // Texts and numbers count for this call alone; a flag stays until another call names it.
  virtual void ShowWebPage(const QMap<QString, QVariant>& properties) = 0;
  virtual void Refresh() = 0;
  // In the next turn of the event loop.
  virtual void Hide(bool close) = 0;
  virtual void SetDeleteOnClose() = 0;
  virtual void OnBeforeCloseWindow(CZuzFunction<void()> callback) = 0;

 protected:
  ~IUIWebWndController() = default;
};
