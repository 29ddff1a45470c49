#pragma once

#include <QColor>
#include <QString>
#include <vector>

// Charts of recent values, each of several series, as the stream monitor's charts keep them. A series keeps a sliding
// window of its latest values and a chart's scale only grows. Main thread.
namespace Zuz::StreamMonitor {

struct LINE_DATA {
  std::vector<float> vecValues;  // Oldest first.
  QColor color;
  bool bPercent = false;  // Values from 0 to 100, drawn against the chart's whole height.
  float fMaxValue = 0;    // A hint that the drawing does not read.
  int nLineId = 0;        // Unique across all charts.
  int nCountX = 0;        // Slots across the plot; more than 1.
  QString strName;

  void SetMaxValue(int value) { fMaxValue = static_cast<float>(value); }
  // The largest held value, at least 0.
  int GetMaxValue() const;
};

struct CHAT_DATA {
  std::vector<LINE_DATA> vecLines;
  float fMaxValue = 0;  // Only grows.
  int nTop = 0;
  int nChartId = 0;

  void UpdateMaxValue();
};

class ChartSet {
 public:
  // Replaces the series of a chart of that id, dropping their values, or adds the chart.
  void PushPainterData(const CHAT_DATA& chart);
  // A line id that no series has registers the series; `recordFirst` records the value at once as well.
  void PushPainterLineData(int chartId, const LINE_DATA& line, int value, int maxCount, bool recordFirst);
  bool ChartIsExist(int chartId) const;
  bool findChart(int chartId, int& index) const;
  bool GetVecLines(int chartId, CHAT_DATA** chart);
  bool GetLines(int lineId, LINE_DATA** line);
  void ClearPainterData() { m_vecCharts.clear(); }
  std::vector<CHAT_DATA>& charts() { return m_vecCharts; }

 private:
  std::vector<CHAT_DATA> m_vecCharts;
};

}  // namespace Zuz::StreamMonitor
