#pragma once

// A light region picker: one translucent window over the desktop on which a drag with the left button marks a
// rectangle. On release the rectangle, cut from a picture taken when the picker opened, reaches the callback as Base64
// JPEG text and "JPG"; one smaller than 50 pixels both ways is refused with a toast. Any other button closes it.
// Deleted on close. Main thread.

#include <QPixmap>
#include <QSharedPointer>
#include <QWidget>

#include "lite/framework/edubase/base/function.h"

class CSimpleCutScreenWidget : public QWidget {
  Q_OBJECT

 public:
  using Callback = CZuzFunction<void(QString&, QString&)>;

  explicit CSimpleCutScreenWidget(QWidget* parent = nullptr);

  // Grabs the desktop and shows the picker over it.
  void CaptureScreen(Callback callback);
  QRect GetChooseRect() const;
  QString GetJPGBase64PixmapFromScreen(const QRect& rect);
  void CancelAndClose();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Paint();
  void Released(const QPoint& at);

  QSharedPointer<QPixmap> screenImage_;
  QPoint pressPoint_;
  QPoint currentPoint_;
  bool pressed_ = false;
  Callback callback_;
};
