/*
 * Draws each held value as a bar standing on the bottom of the strip. All series of a chart share
 * one scale, the chart's maximum, which is raised just before the bars are drawn. As that maximum
 * does not fall, one high value keeps later bars low until the charts are cleared or replaced.
 */
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/streammonitor/net_statue_widget.h"

#include <QPainter>

#include "lite/framework/edubase/edudebug/debug.h"

namespace {
constexpr QSize kSize{50, 25};
}  // namespace

CNetStatueWidget::CNetStatueWidget(QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowTransparentForInput) {
  // The class has no Q_OBJECT, so Qt knows it as QWidget; the style sheet finds it by this object
  // name.
  setObjectName("CNetStatueWidget");
  setFixedSize(kSize);
  // Without this attribute a QWidget subclass does not paint its style sheet background.
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet({});
  setStyleSheet(".CNetStatueWidget, #CNetStatueWidget { background-color:rgb(235, 235, 235); }");
  show();
  raise();
}

void CNetStatueWidget::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  for (CHAT_DATA& chart : m_charts.charts()) PaintChatsItem(painter, chart);
  QWidget::paintEvent(event);
}

void CNetStatueWidget::PaintChatsItem(QPainter& painter, CHAT_DATA& chart) {
  if (chart.vecLines.empty()) return;
  chart.UpdateMaxValue();
  for (const LINE_DATA& line : chart.vecLines) {
    painter.setBrush(QBrush(line.color, Qt::SolidPattern));
    PaintChatsItemLine(painter, line, chart.nTop, static_cast<int>(chart.fMaxValue));
  }
}

// Later series cover earlier ones; their alpha lets the earlier bars show through.
void CNetStatueWidget::PaintChatsItemLine(QPainter& painter, const LINE_DATA& lineData, int top, int max) {
  if (!ZUZ_CHECK_AS(RequireCheck, lineData.nCountX > 1, "lineData.nCountX > 1")) return;
  painter.setPen(QPen(lineData.color, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
  painter.setRenderHint(QPainter::Antialiasing, false);
  const int bottom = top + m_nChartHeight;
  const double yScale = max > 0 ? static_cast<double>(m_nChartHeight) / max : 0;
  // With 50 slots over 50 pixels a slot is one pixel wide, so the value at index 7 gets left =
  // right = 7.
  const double slot = static_cast<double>(m_nChartWidth) / lineData.nCountX;
  for (size_t i = 0; i < lineData.vecValues.size(); ++i) {
    const float value = lineData.vecValues[i];
    // With a maximum of 1000, 40 percent is plotted as 400; at 25 / 1000 pixels per unit that is a
    // bar of 10 pixels.
    const int plotted = lineData.bPercent ? static_cast<int>(value / 100 * max) : static_cast<int>(value);
    int y = static_cast<int>(bottom - plotted * yScale);
    if (y <= top && y > 0) y = top + 1;
    const int left = static_cast<int>(m_nLeft + static_cast<double>(i) * slot);
    const int right = static_cast<int>(m_nLeft + static_cast<double>(i + 1) * slot) - 1;
    painter.drawRect(QRect(QPoint(left, y), QPoint(right, bottom - 1)));
  }
}
