#pragma once

#include <QWidget>

// Clears its part of the window.
class CZuzTransparentWindowWidget : public QWidget {
  Q_OBJECT

 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent* event) override;
};
