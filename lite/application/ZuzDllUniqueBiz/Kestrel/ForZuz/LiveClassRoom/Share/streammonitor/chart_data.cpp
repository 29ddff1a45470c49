/*
 * Keeps charts in one vector and finds a chart by its id and a series by its line id with linear
 * searches. Values are taken only for a chart that was pushed before; a push to an unknown chart
 * id is dropped. The pointers that the lookups hand out point into the vectors, so use them before
 * the next push or clear.
 */
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/streammonitor/chart_data.h"

#include <algorithm>

namespace Zuz::StreamMonitor {

int LINE_DATA::GetMaxValue() const {
  float largest = 0;
  for (float value : vecValues) largest = std::max(largest, value);
  return static_cast<int>(largest);
}

void CHAT_DATA::UpdateMaxValue() {
  for (const LINE_DATA& line : vecLines) {
    for (float value : line.vecValues) {
      if (value > fMaxValue) fMaxValue = value;
    }
  }
}

void ChartSet::PushPainterData(const CHAT_DATA& chart) {
  CHAT_DATA* existing = nullptr;
  if (!GetVecLines(chart.nChartId, &existing)) return m_vecCharts.push_back(chart);
  existing->vecLines = chart.vecLines;
  // The series stay registered without their values, so the next push to one of their ids records
  // its value even when recordFirst is false.
  for (LINE_DATA& line : existing->vecLines) line.vecValues.clear();
  existing->fMaxValue = chart.fMaxValue;
  existing->nTop = chart.nTop;
  existing->nChartId = chart.nChartId;
}

void ChartSet::PushPainterLineData(int chartId, const LINE_DATA& line, int value, int maxCount, bool recordFirst) {
  CHAT_DATA* chart = nullptr;
  if (!GetVecLines(chartId, &chart)) return;
  LINE_DATA* series = nullptr;
  // Searches the series of all charts, not just this one, so line ids must not repeat between
  // charts.
  if (!GetLines(line.nLineId, &series)) {
    chart->vecLines.push_back(line);
    if (!recordFirst) return;
    series = &chart->vecLines.back();
  }
  // With a maxCount of 50 the first 50 values are appended; the next one drops the oldest and the
  // window stays at 50. A maxCount of 0 keeps the window at its present size, or at one value if
  // it was empty.
  if (maxCount != 0 && static_cast<int>(series->vecValues.size()) < maxCount) {
    series->vecValues.push_back(static_cast<float>(value));
    return;
  }
  if (!series->vecValues.empty()) series->vecValues.erase(series->vecValues.begin());
  series->vecValues.push_back(static_cast<float>(value));
}

bool ChartSet::ChartIsExist(int chartId) const {
  int index = 0;
  return findChart(chartId, index);
}

bool ChartSet::findChart(int chartId, int& index) const {
  const auto found = std::find_if(m_vecCharts.begin(), m_vecCharts.end(),
                                  [chartId](const CHAT_DATA& chart) { return chart.nChartId == chartId; });
  if (found == m_vecCharts.end()) return false;
  index = static_cast<int>(found - m_vecCharts.begin());
  return true;
}

bool ChartSet::GetVecLines(int chartId, CHAT_DATA** chart) {
  int index = 0;
  if (!findChart(chartId, index)) return false;
  *chart = &m_vecCharts[static_cast<size_t>(index)];
  return true;
}

bool ChartSet::GetLines(int lineId, LINE_DATA** line) {
  for (CHAT_DATA& chart : m_vecCharts) {
    for (LINE_DATA& series : chart.vecLines) {
      if (series.nLineId != lineId) continue;
      *line = &series;
      return true;
    }
  }
  return false;
}

}  // namespace Zuz::StreamMonitor
