/*
 * Feeds a line chart widget with values through its push calls and checks the result on both
 * sides: the series it stores and the pixels it paints offscreen. A chart has to be registered
 * with PushPainterData before values for it count, and the first push of a line only registers
 * that line. Painting is part of the tested behaviour, since it also raises the chart's maximum.
 * The legend test instead builds the labels with PaintTitle and checks their geometry.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>

#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/streammonitor/line_series_widget.h"
#include "tests/support/qt/application.h"

namespace {

using LINE = CLineSeriesWidget::LINE_DATA;
using CHART = CLineSeriesWidget::CHAT_DATA;
const QColor kGreen(20, 174, 107);

LINE Series(int id, bool percent = false, QString name = "数据流量") {
  return {.color = kGreen, .bPercent = percent, .nLineId = id, .nCountX = 50, .strName = std::move(name)};
}

// The widget painted on white, without its children.
QImage Painted(CLineSeriesWidget& widget) {
  QImage image(widget.size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  // Passing DrawWindowBackground without DrawChildren keeps the legend labels out of the image, so
  // pixel counts see only what the widget paints itself.
  widget.render(&image, {}, {}, QWidget::DrawWindowBackground);
  return image;
}

// Both rows are included, so toY must stay below the image height. Only exact colour matches
// count; a pixel blended with the white background is not counted.
int CountOf(const QImage& image, QColor color, int fromY, int toY) {
  int count = 0;
  for (int y = fromY; y <= toY; ++y) {
    for (int x = 0; x < image.width(); ++x) count += image.pixelColor(x, y) == color;
  }
  return count;
}

// As a base class this is constructed before the fixture's members, so Qt is running by the time
// the QWidget members are created.
struct QtStarted {
  QtStarted() { test_support::StartQtOffscreen(); }
};

class LineSeriesTest : public testing::Test, private QtStarted {
 protected:
  QWidget parent_;
  // Declared after parent_, so it is destroyed first and leaves the parent's child list. In the
  // other order the parent would delete a member object.
  CLineSeriesWidget widget_{&parent_};
};

TEST_F(LineSeriesTest, SeriesRegisterOnTheFirstPushAndSlideOverTheirWindow) {
  EXPECT_EQ(widget_.size(), QSize(390, 225));
  widget_.PushPainterLineData(0, Series(0), 5, 50);  // No chart 0 yet: nothing.
  EXPECT_FALSE(widget_.ChartIsExist(0));
  widget_.PushPainterData({.fMaxValue = 0, .nTop = 40, .nChartId = 0});
  widget_.PushPainterData({.fMaxValue = 100, .nTop = 130, .nChartId = 1});
  widget_.PushPainterLineData(0, Series(0), 5, 50);
  LINE* line = nullptr;
  ASSERT_TRUE(widget_.GetLines(0, &line));
  EXPECT_TRUE(line->vecValues.empty());
  // The 5 pushed above only registered the line. These 51 values meet a window of 50, so the 1
  // drops out and 2 becomes the front.
  for (int value = 1; value <= 51; ++value) widget_.PushPainterLineData(0, Series(0), value, 50);
  ASSERT_TRUE(widget_.GetLines(0, &line));
  ASSERT_EQ(line->vecValues.size(), 50u);
  EXPECT_EQ(line->vecValues.front(), 2);
  // Without a count the length stays; a line id of another chart fills its own series.
  widget_.PushPainterLineData(1, Series(0), 99, 0);
  ASSERT_TRUE(widget_.GetLines(0, &line));
  EXPECT_EQ(line->vecValues.size(), 50u);
  EXPECT_EQ(line->vecValues.back(), 99);
  CHART* cpu = nullptr;
  ASSERT_TRUE(widget_.GetVecLines(1, &cpu));
  EXPECT_TRUE(cpu->vecLines.empty());
}

TEST_F(LineSeriesTest, APeakShowsAPaintLateAndStaysAfterItSlidesOut) {
  // Nothing registered draws nothing at all, no frame either.
  widget_.PushPainterData({.fMaxValue = 0, .nTop = 40, .nChartId = 0});
  EXPECT_EQ(CountOf(Painted(widget_), Qt::black, 0, 224), 0);

  widget_.PushPainterLineData(0, Series(0), 0, 3);
  for (int value : {10, 400, 20}) widget_.PushPainterLineData(0, Series(0), value, 3);
  CHART* chart = nullptr;
  ASSERT_TRUE(widget_.GetVecLines(0, &chart));
  // Pushing 400 leaves the maximum alone; the paint below raises it.
  EXPECT_EQ(chart->fMaxValue, 0);
  const QImage first = Painted(widget_);
  EXPECT_EQ(chart->fMaxValue, 400);
  EXPECT_GT(CountOf(first, Qt::black, 0, 0), 300);  // The frame's top edge.
  EXPECT_GT(CountOf(first, kGreen, 40, 90), 0);
  // Three pushes into a window of 3 replace 10, 400 and 20, yet the maximum must not fall back to
  // 3.
  for (int value : {1, 2, 3}) widget_.PushPainterLineData(0, Series(0), value, 3);
  Painted(widget_);
  EXPECT_EQ(chart->fMaxValue, 400);
}

TEST_F(LineSeriesTest, APercentageAtTheTopIsDrawnJustBelowTheTopLine) {
  widget_.PushPainterData({.fMaxValue = 100, .nTop = 40, .nChartId = 0});
  widget_.PushPainterLineData(0, Series(2, true), 0, 50);
  for (int i = 0; i < 50; ++i) widget_.PushPainterLineData(0, Series(2, true), 100, 50);
  const QImage image = Painted(widget_);
  // The pen is 2 pixels wide around y = 42; nothing of it reaches the top line or above.
  EXPECT_EQ(CountOf(image, kGreen, 0, 40), 0);
  EXPECT_GT(CountOf(image, kGreen, 41, 43), 200);
}

TEST_F(LineSeriesTest, TheLegendEndsOnEachChartsTopAndIsBuiltOnce) {
  widget_.SetInfoText("lost");
  widget_.PushPainterData({.fMaxValue = 0, .nTop = 40, .nChartId = 0});
  widget_.PushPainterData({.fMaxValue = 100, .nTop = 130, .nChartId = 1});
  widget_.PushPainterLineData(0, Series(0), 0, 50);
  widget_.PushPainterLineData(0, Series(1, true, "丢包率"), 0, 50);
  widget_.PushPainterLineData(1, Series(2, true, "CPU使用率"), 0, 50);
  widget_.PaintTitle();
  widget_.PaintTitle();
  widget_.show();
  // Forces the layout to compute the label positions now, without waiting for the event loop.
  widget_.layout()->activate();
  std::map<QString, QRect> names;
  QLabel* info = nullptr;
  for (QLabel* label : widget_.findChildren<QLabel*>()) {
    if (!label->text().isEmpty()) names[label->text()] = label->geometry();
    // The info label has no text to be found by, so its right alignment identifies it.
    if (label->alignment() & Qt::AlignRight) info = label;
  }
  ASSERT_EQ(names.size(), 3u);
  // Legend rows are 20 pixels high and end just above their chart: top 40 gives rows 20 to 39, top
  // 130 starts at 110.
  EXPECT_EQ(names["数据流量"].top(), 20);
  EXPECT_EQ(names["丢包率"].bottom(), 39);
  EXPECT_EQ(names["CPU使用率"].top(), 110);
  ASSERT_TRUE(info);
  // The text set before PaintTitle built the label is not carried over.
  EXPECT_TRUE(info->text().isEmpty());
  widget_.SetInfoText("网络良好");
  EXPECT_EQ(info->text(), "网络良好");
  EXPECT_EQ(info->geometry().right(), 390 - 50 - 1);
  for (int i = 0; i < 50; ++i) {
    widget_.PushPainterLineData(0, Series(0), 300 + (i * 37) % 200, 50);
    widget_.PushPainterLineData(0, Series(1, true, "丢包率"), (i * 13) % 30, 50);
    widget_.PushPainterLineData(1, Series(2, true, "CPU使用率"), 20 + (i * 7) % 60, 50);
  }
  // Without SCREENSHOTS in the environment no file is written.
  if (const QString folder = qEnvironmentVariable("SCREENSHOTS"); !folder.isEmpty())
    widget_.grab().save(folder + "/line_series_panel.png");
}

}  // namespace
