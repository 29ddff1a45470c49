#pragma once

#include <QPixmap>
#include <QSharedPointer>
#include <QWidget>

// The magnifier beside the pointer while the user looks for a place to start: an enlarged patch of the frozen screen
// with a cross-hair, the size of what would be selected and the colour under the pointer. Main thread.
class CutAmplifier : public QWidget {
  Q_OBJECT

 public:
  // Over the frozen screen, in device pixels.
  CutAmplifier(QSharedPointer<QPixmap> screenImage, QWidget* parent);

 public slots:
  void onSizeChange(int w, int h);
  // The pointer's position in the overlay; the panel moves beside it, flipping away from the overlay's edges.
  void onPostionChange(int x, int y);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QSize selectionSize_{-1, -1};
  QPoint cursorPixel_{0, 0};
  int panelSide_;
  int zoomHeight_;
  QSharedPointer<QPixmap> screenImage_;
  float scale_ = 1.0f;
};
