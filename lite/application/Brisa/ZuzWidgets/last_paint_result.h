#pragma once

#include <QtPlugin>

class QPixmap;

// Lets the video sharing read a widget's picture without knowing its class.
class IZuzSupportGetLastPaintResult {
 public:
  virtual const QPixmap* GetLastPaintResult() = 0;

 protected:
  ~IZuzSupportGetLastPaintResult() = default;
};

Q_DECLARE_INTERFACE(IZuzSupportGetLastPaintResult, "IZuzSupportGetLastPaintResult")
