#pragma once

#include <QPixmap>
#include <QSharedPointer>
#include <QWidget>

// The small label above the selection that tells its size. Main thread.
class CutRect : public QWidget {
  Q_OBJECT

 public:
  explicit CutRect(QWidget* parent);

 public slots:
  // The selection frame's position: the label sits just above it, or inside its top edge near the screen's top.
  void onPostionChange(int x, int y);
  void onSizeChange(int w, int h);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QSharedPointer<QPixmap> background_;
  QString text_;
};
