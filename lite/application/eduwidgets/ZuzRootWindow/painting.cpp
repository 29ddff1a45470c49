/*
 * Paints the window by hand from back to front: the rounded background if there is a radius, the
 * top band, the bottom band, the client area and last the outline. Later steps cover earlier ones
 * where they overlap, so the order matters. GetHighlightTopArea() derives the top band from the
 * layout and the title style, and also serves as the area to repaint after a change of window
 * state.
 */
#include <QPainter>

#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/edudebug/debug.h"

namespace {

// QColor ignores the alpha of a plain QRgb, so these values paint opaque although their top byte
// is zero.
constexpr QRgb kTopBandFill = 0xEBEBEB;
constexpr QRgb kTopBandEdge = 0xE0E0E0;
constexpr QRgb kBottomBandFill = 0x1A1A1A;
constexpr QRgb kBottomBandEdge = 0x2F2F2F;

}  // namespace

void CZuzRootWindowWidget::SetRootWinRoundedWinCorner(int radius) {
  m_roundedCornerRadius = radius;
  setAttribute(Qt::WA_TranslucentBackground, radius > 0);
  setAttribute(Qt::WA_OpaquePaintEvent, radius > 0);
}

QRect CZuzRootWindowWidget::GetHighlightTopArea() const {
  ZUZ_REQUIRE(m_mainLayout, {});
  const int contentTop = m_mainLayout->geometry().top() + m_mainLayout->contentsMargins().top();
  const auto band = [this](int height) { return QRect(0, 0, width(), height); };
  switch (m_rootWinStyle) {
    case RootWinStyle_BigTitle:
    case RootWinStyle_SmallTitle:
    case RootWinStyle_NormalTitle:
      return band(contentTop + m_extraTopAreaHeight);
    case RootWinStyle_BigTitleWithBand:
      return band(contentTop + (m_extraTopLayout ? m_extraTopLayout->geometry().height() - 1 : 0) +
                  m_extraTopAreaHeight);
    case RootWinStyle_CornerButtons:
    case RootWinStyle_CornerClose:
    case RootWinStyle_NoTitle:
    case RootWinStyle_TallCornerButtons:
      // A null rectangle tells PaintTopBand() to draw nothing.
      return m_extraTopAreaHeight == 0 ? QRect() : band(m_extraTopAreaHeight);
  }
  return band(contentTop);
}

void CZuzRootWindowWidget::paintEvent(QPaintEvent* event) {
  ZUZ_REQUIRE(m_mainLayout);
  QPainter painter(this);
  const QColor outline = palette().color(QPalette::Shadow);
  if (m_roundedCornerRadius != 0) {
    painter.setPen(outline);
    painter.setBrush(palette().color(backgroundRole()));
    painter.drawRoundedRect(rect(), m_roundedCornerRadius, m_roundedCornerRadius);
  }
  if (!s_isForD12) PaintTopBand(painter);
  if (m_bottomAreaHeight > 0) PaintBottomBand(painter);
  PaintClientArea(painter);
  // A rounded window already got its outline together with the background, and a docked one goes
  // without.
  if (m_drawBorder && !m_noBorder && m_roundedCornerRadius == 0 && !m_nowIsDockingToHost) {
    painter.setPen(outline);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(0, 0, width() - 0.5, height() - 0.5));
  }
  painter.end();
  ZuzCustomDialogBase::paintEvent(event);
}

void CZuzRootWindowWidget::PaintTopBand(QPainter& painter) const {
  const QRect band = GetHighlightTopArea();
  if (band.isNull()) return;
  painter.fillRect(band.adjusted(0, m_nowIsDockingToHost ? 1 : 0, 0, 0), kTopBandFill);
  painter.setPen(kTopBandEdge);
  // The bottom of a QRect is its last row, so a band 40 high gets its edge at y 39, still inside
  // the band.
  painter.drawLine(band.bottomLeft(), band.bottomRight());
}

void CZuzRootWindowWidget::PaintBottomBand(QPainter& painter) const {
  painter.setPen(kBottomBandEdge);
  painter.setBrush(QColor(kBottomBandFill));
  // A one-pixel pen draws one column and one row beyond the given size, hence the subtractions. At
  // height 400 with a bottom area of 50 the outline runs from y 349 to 399.
  painter.drawRect(0, height() - 1 - m_bottomAreaHeight, width() - 1, m_bottomAreaHeight);
}

void CZuzRootWindowWidget::PaintClientArea(QPainter& painter) const {
  const int top = GetRootWinContentMargin().top() + m_mainLayout->geometry().top() + contentsMargins().top();
  if (m_clientAreaBgColor.isValid()) {
    painter.fillRect(0, top, width(), height() - m_bottomAreaHeight - top, m_clientAreaBgColor);
  }
  if (m_ncToClientLineColor.isValid()) {
    painter.setPen(m_ncToClientLineColor);
    painter.drawLine(0, top, contentsRect().width(), top);
  }
}
