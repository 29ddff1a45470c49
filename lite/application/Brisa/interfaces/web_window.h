#pragma once

#include <QMap>
#include <QVariant>

// A stand-alone window that shows one page.
class IUIWebWndController {
 public:
  virtual void ShowWebPage(const QMap<QString, QVariant>& properties) = 0;

 protected:
  ~IUIWebWndController() = default;
};
