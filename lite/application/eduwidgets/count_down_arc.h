#pragma once

#include <QLabel>

// What is left of a count-down, as an arc that shrinks clockwise from twelve o'clock. The label's text is not drawn.
class CZuzCountDownArc : public QLabel {
  Q_OBJECT

 public:
  explicit CZuzCountDownArc(QWidget* parent = nullptr) : QLabel(parent) {}

  void DrawCountingDownArc(const QColor& color, unsigned elapsed, unsigned total, int penWidth, int margin);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // In degrees.
  float m_elapsedAngle = 0;
  float m_remainAngle = 0;
  int m_penWidth = 2;
  int m_margin = 0;
  QColor m_arcColor = Qt::black;
};
