/*
 * Moves a text by a timer whose ticks advance an offset and repaint.
 */
#include "lite/application/eduwidgets/scrollLable/scroll_label.h"

#include <QPainter>

#include "lite/framework/edubase/edudebug/check.h"

namespace {

constexpr int kPixelsPerStep = 3;

}  // namespace

void CZuzScrollLable::showOrHideScrollText(bool show, const QString& text) {
  setText(text);
  if (!show) return m_timer.stop();
  if (text.isEmpty()) return ZUZ_FAULT();
  m_timer.start(m_interval, Qt::CoarseTimer, this);
}

void CZuzScrollLable::timerEvent(QTimerEvent*) {
  if (text().isEmpty()) return;
  // A text changed during a pass starts again from the right edge.
  if (text() != m_lastText) {
    m_drawText = m_lastText = text();
    m_offset = 0;
    m_textWidth = fontMetrics().horizontalAdvance(m_lastText);
  }
  m_offset += kPixelsPerStep;
  update();
  // In a label 100 wide, a text of 50 has left at offset 150.
  if (m_offset < m_textWidth + width()) return;
  // Lets the same text count as new next time.
  m_lastText.clear();
  m_offset = 0;
  m_timer.stop();
  emit Signal_OnScrollEnd();
}

void CZuzScrollLable::paintEvent(QPaintEvent*) {
  QPainter(this).drawText(QRectF(width() - m_offset, 0, m_textWidth + m_offset, height()), alignment(), m_drawText);
}
