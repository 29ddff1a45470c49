#pragma once

#include <QLabel>
#include <QPointer>
#include <QWidget>

#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/streammonitor/chart_data.h"

// A fixed 390 × 225 panel of line charts stacked at their tops, each with a grid, its base "0.0" and its peak, a
// legend row above it and an info text at the bottom right. The owner registers charts and series, builds the legend
// once with PaintTitle and repaints after pushing values. Main thread.
class CLineSeriesWidget : public QWidget {
  Q_OBJECT

 public:
  using LINE_DATA = Zuz::StreamMonitor::LINE_DATA;
  using CHAT_DATA = Zuz::StreamMonitor::CHAT_DATA;

  explicit CLineSeriesWidget(QWidget* parent);

  void PushPainterData(const CHAT_DATA& chart) { m_charts.PushPainterData(chart); }
  // The first push of a line id registers the series and drops the value.
  void PushPainterLineData(int chartId, const LINE_DATA& line, int value, int maxCount) {
    m_charts.PushPainterLineData(chartId, line, value, maxCount, false);
  }
  bool ChartIsExist(int chartId) const { return m_charts.ChartIsExist(chartId); }
  bool findChart(int chartId, int& index) const { return m_charts.findChart(chartId, index); }
  bool GetVecLines(int chartId, CHAT_DATA** chart) { return m_charts.GetVecLines(chartId, chart); }
  bool GetLines(int lineId, LINE_DATA** line) { return m_charts.GetLines(lineId, line); }
  void ClearPainterData() { m_charts.ClearPainterData(); }

  // The legend of the charts and series registered so far, and the info label; once.
  void PaintTitle();
  // Lost before PaintTitle.
  void SetInfoText(const QString& text);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void PaintChatsItem(QPainter& painter, CHAT_DATA& chart);
  void PaintChatsItemLine(QPainter& painter, const LINE_DATA& lineData, int top, int max);
  int Scaled(int pixels) const { return static_cast<int>(static_cast<float>(pixels) * m_fScale); }

  Zuz::StreamMonitor::ChartSet m_charts;
  int m_nWidth = 390;
  int m_nHeight = 225;
  int m_nChartWidth = 280;
  int m_nChartHeight = 50;
  int m_nTickLength = 5;
  int m_nLeft = 60;
  float m_fScale = 1.0f;
  QPointer<QLabel> m_pInfoLabel;
};
