/*
 * Turns an elapsed share into two stored angles and paints the rest as an arc. Setting values only
 * schedules a repaint, so the latest ones win.
 */
#include "lite/application/eduwidgets/count_down_arc.h"

#include <QPainter>

namespace {

constexpr float kFullCircle = 360;
constexpr float kTwelveOClock = 90;
constexpr float kUnitsPerDegree = 16;

}  // namespace

void CZuzCountDownArc::DrawCountingDownArc(const QColor& color, unsigned elapsed, unsigned total, int penWidth,
                                           int margin) {
  m_arcColor = color;
  m_penWidth = penWidth;
  m_margin = margin;
  // A total of zero counts as finished, which avoids the division. With 15 of 60 elapsed, 90
  // degrees are gone and 270 remain.
  m_elapsedAngle = total == 0 ? kFullCircle : static_cast<float>(double{kFullCircle} * elapsed / total);
  m_remainAngle = kFullCircle - m_elapsedAngle;
  update();
}

void CZuzCountDownArc::paintEvent(QPaintEvent*) {
  if (m_remainAngle <= 0) return;
  QPainter painter(this);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
  painter.setPen(QPen(m_arcColor, m_penWidth));
  // Qt counts sixteenths of a degree, counter-clockwise from three o'clock, so that example starts
  // at 0 and spans -4320.
  painter.drawArc(QRectF(m_margin, m_margin, width() - 2 * m_margin, height() - 2 * m_margin),
                  static_cast<int>((kTwelveOClock - m_elapsedAngle) * kUnitsPerDegree),
                  static_cast<int>(-m_remainAngle * kUnitsPerDegree));
}
