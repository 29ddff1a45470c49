#pragma once

#include <QWidget>

#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/streammonitor/chart_data.h"

// A 50 × 25 strip of thin bars, one for each held value, the series painted over each other. Main thread.
class CNetStatueWidget : public QWidget {
 public:
  using LINE_DATA = Zuz::StreamMonitor::LINE_DATA;
  using CHAT_DATA = Zuz::StreamMonitor::CHAT_DATA;

  explicit CNetStatueWidget(QWidget* parent);

  void PushPainterData(const CHAT_DATA& chart) { m_charts.PushPainterData(chart); }
  // The first value of a new series shows at once.
  void PushPainterLineData(int chartId, const LINE_DATA& line, int value, int maxCount) {
    m_charts.PushPainterLineData(chartId, line, value, maxCount, true);
  }
  bool ChartIsExist(int chartId) const { return m_charts.ChartIsExist(chartId); }
  bool GetVecLines(int chartId, CHAT_DATA** chart) { return m_charts.GetVecLines(chartId, chart); }
  bool GetLines(int lineId, LINE_DATA** line) { return m_charts.GetLines(lineId, line); }
  void ClearPainterData() { m_charts.ClearPainterData(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void PaintChatsItem(QPainter& painter, CHAT_DATA& chart);
  void PaintChatsItemLine(QPainter& painter, const LINE_DATA& lineData, int top, int max);

  Zuz::StreamMonitor::ChartSet m_charts;
  int m_nChartWidth = 50;
  int m_nChartHeight = 25;
  int m_nLeft = 0;
};
