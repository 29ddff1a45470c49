/*
 * Paints the charts directly and builds the legend and info text from child labels in a layout. A
 * paint goes chart by chart: grid, axis labels, a raise of the chart's maximum, then its series
 * scaled to that maximum. The legend is built from whatever charts and series are registered at
 * the first PaintTitle call, so that call has to follow the registration.
 */
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/streammonitor/line_series_widget.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "lite/framework/edubase/edudebug/debug.h"

namespace {

constexpr char kFontFamily[] = "Microsoft YaHei";
constexpr int kAxisFontPixels = 11;
constexpr int kLegendFontPixels = 10;
constexpr int kLegendHeight = 20;
constexpr int kSwatch = 10;
constexpr int kZeroLabelOffset = 22;  // From the y axis to the start of "0.0", before the tick.
constexpr int kPeakBaseline = 10;     // Below the top line.
constexpr int kTopMargin = 2;         // A point that would touch the top line sits this far below it.
constexpr int kLeftMargin = 2;        // The oldest point sits this far right of the y axis.
const QColor kAxis(128, 128, 128);
const QColor kGrid(214, 214, 214);

}  // namespace

CLineSeriesWidget::CLineSeriesWidget(QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowTransparentForInput) {
  setFixedSize(Scaled(m_nWidth), Scaled(m_nHeight));
}

void CLineSeriesWidget::SetInfoText(const QString& text) {
  if (m_pInfoLabel) m_pInfoLabel->setText(text);
}

void CLineSeriesWidget::PaintTitle() {
  // The info label also marks the legend as built. A second pass would put another layout on a
  // widget that already has one; series registered later therefore get no legend entry.
  if (m_pInfoLabel) return;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // Holds the top of the chart above. With tops of 40 and 130 at scale 1 the gaps are 40 - 0 - 20
  // = 20 and 130 - 40 - 20 = 70, so the 20-pixel rows end at 40 and 130. This needs the charts in
  // order of rising top.
  int previousTop = 0;
  for (const CHAT_DATA& chart : m_charts.charts()) {
    // Each legend row ends on its chart's top line.
    column->addSpacing(Scaled(chart.nTop - previousTop - kLegendHeight));
    previousTop = chart.nTop;
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch();
    bool first = true;
    for (const LINE_DATA& line : chart.vecLines) {
      if (!first) row->addSpacing(Scaled(10));
      first = false;
      auto* swatch = new QLabel(this);
      swatch->setFixedSize(Scaled(kSwatch), Scaled(kSwatch));
      swatch->setStyleSheet(QString(".QLabel{background-color:rgb(%1, %2, %3);border-style:solid;border:%4px solid "
                                    "rgb(0, 0, 0);}")
                                .arg(line.color.red())
                                .arg(line.color.green())
                                .arg(line.color.blue())
                                .arg(static_cast<double>(m_fScale)));
      row->addWidget(swatch);
      row->addSpacing(Scaled(5));
      auto* name = new QLabel(line.strName, this);
      name->setTextFormat(Qt::PlainText);
      name->setStyleSheet(QString("font: %1px \"%2\";").arg(Scaled(kLegendFontPixels)).arg(kFontFamily));
      // Must match the font in the style sheet above, because the label's fixed width is measured
      // with it.
      QFont font(kFontFamily);
      font.setPixelSize(Scaled(kLegendFontPixels));
      name->setFixedSize(QFontMetrics(font).horizontalAdvance(line.strName) + Scaled(10), Scaled(kLegendHeight));
      row->addWidget(name);
    }
    row->addStretch();
    column->addLayout(row);
  }
  // Takes up the spare height and so pushes the info row to the bottom edge.
  column->addStretch();
  auto* bottom = new QHBoxLayout;
  bottom->setContentsMargins(0, 0, 0, 0);
  bottom->setSpacing(0);
  bottom->addStretch();
  bottom->addSpacing(Scaled(5));
  auto* info = new QLabel(this);
  info->setTextFormat(Qt::PlainText);
  info->setStyleSheet(
      QString(".QLabel{color: rgb(0, 0, 0);font: %1px \"%2\";}").arg(Scaled(kLegendFontPixels)).arg(kFontFamily));
  info->setFixedSize(Scaled(100), Scaled(kLegendHeight));
  info->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  bottom->addWidget(info);
  bottom->addSpacing(Scaled(50));
  column->addLayout(bottom);
  column->addSpacing(Scaled(3));
  m_pInfoLabel = info;
}

void CLineSeriesWidget::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  for (CHAT_DATA& chart : m_charts.charts()) PaintChatsItem(painter, chart);
  // Ended by hand so that the base class runs without an active painter on this widget.
  painter.end();
  QWidget::paintEvent(event);
}

void CLineSeriesWidget::PaintChatsItem(QPainter& painter, CHAT_DATA& chart) {
  if (chart.vecLines.empty()) return;
  QFont font(kFontFamily);
  font.setPixelSize(Scaled(kAxisFontPixels));
  painter.setFont(font);
  const int left = Scaled(m_nLeft);
  const int tick = Scaled(m_nTickLength);
  const int width = Scaled(m_nChartWidth);
  const int height = Scaled(m_nChartHeight);
  const int top = chart.nTop;
  const int bottom = top + height;

  painter.setPen(kAxis);
  painter.drawLine(left - tick, bottom, left + width, bottom);
  painter.setPen(kGrid);
  painter.drawLine(left, top, left, bottom);
  // Multiplying before dividing puts the fourth line exactly on the edge: a height of 50 gives 12,
  // 25, 37 and 50, a width of 280 gives 70, 140, 210 and 280.
  for (int quarter = 1; quarter <= 4; ++quarter) {
    painter.drawLine(left + quarter * width / 4, top, left + quarter * width / 4, bottom);
    painter.drawLine(left - tick, bottom - quarter * height / 4, left + width, bottom - quarter * height / 4);
  }

  // The peak label shows the maximum as it stood before this paint; the series are already scaled to the new one.
  painter.setPen(Qt::black);
  const int zeroX = left - Scaled(kZeroLabelOffset) - tick;
  painter.drawText(zeroX, bottom, "0.0");
  // Aligned on the right with "0.0": if that is 15 pixels wide and the peak text 27, the peak
  // starts 12 pixels further left.
  const QString peak = QString::asprintf("%.1f", static_cast<double>(chart.fMaxValue));
  const QFontMetrics metrics(font);
  painter.drawText(zeroX + metrics.horizontalAdvance("0.0") - metrics.horizontalAdvance(peak),
                   top + Scaled(kPeakBaseline), peak);
  chart.UpdateMaxValue();
  for (LINE_DATA& line : chart.vecLines) PaintChatsItemLine(painter, line, top, static_cast<int>(chart.fMaxValue));

  // drawRect with a 1-pixel pen reaches one pixel beyond the rectangle, so a corner at 388, 223
  // puts the frame on the last column and row, 389 and 224.
  painter.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(QRect(QPoint(0, 0), QPoint(Scaled(m_nWidth) - 2, Scaled(m_nHeight) - 2)));
}

// Joins neighbouring values with straight segments, so a series shows from its second value on.
// The slot width divides by nCountX - 1, hence the check. For 50 slots over 280 pixels a step is
// about 5.7, and the fiftieth value lands on the right edge at 60 + 280 = 340.
void CLineSeriesWidget::PaintChatsItemLine(QPainter& painter, const LINE_DATA& lineData, int top, int max) {
  if (!ZUZ_CHECK_AS(RequireCheck, lineData.nCountX > 1, "lineData.nCountX > 1")) return;
  painter.setPen(QPen(lineData.color, 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
  painter.setRenderHint(QPainter::Antialiasing, true);
  const std::vector<float>& values = lineData.vecValues;
  if (values.size() >= 2) {
    const int height = Scaled(m_nChartHeight);
    const int bottom = top + height;
    // A maximum of 0 would divide by zero; a scale of 0 puts the points on the base line instead.
    const double yScale = max > 0 ? static_cast<double>(height) / max : 0;
    const double step = static_cast<double>(Scaled(m_nChartWidth)) / (lineData.nCountX - 1);
    const auto point = [&](size_t i) {
      const int x = i == 0 ? Scaled(m_nLeft) + kLeftMargin : static_cast<int>(Scaled(m_nLeft) + i * step);
      // A percentage is turned into a share of the chart's maximum: 50 with a maximum of 2000 is
      // plotted as 1000, which at 50 / 2000 = 0.025 pixels per unit is 25 pixels, half the height.
      const int plotted = lineData.bPercent ? static_cast<int>(values[i] / 100 * max) : static_cast<int>(values[i]);
      int y = static_cast<int>(bottom - plotted * yScale);
      // The largest value would fall on the top grid line; with a top of 40 it is drawn at 42.
      if (y <= top && y > 0) y = top + kTopMargin;
      return QPoint(x, y);
    };
    for (size_t i = 1; i < values.size(); ++i) painter.drawLine(point(i - 1), point(i));
  }
  // The painter is shared by all charts, and the next grid is to be drawn without smoothing.
  painter.setRenderHint(QPainter::Antialiasing, false);
}
