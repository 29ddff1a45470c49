#include "lite/application/eduwidgets/count_down_arc.h"
#include "lite/application/eduwidgets/layouts/border_layout.h"
#include "lite/application/eduwidgets/layouts/flow_layout.h"
#include "lite/application/eduwidgets/scrollLable/scroll_label.h"
#include "lite/application/eduwidgets/tests/fixture.h"

namespace {

using SmallWidgetsTest = DesktopTest;

QSpacerItem* Box(int width, int height) { return new QSpacerItem(width, height); }

TEST_F(SmallWidgetsTest, BorderLayoutStacksFromEachEdge) {
  BorderLayout layout(2);
  EXPECT_EQ(layout.sizeHint(), QSize(-1, -1));
  const std::pair<BorderLayout::Position, QRect> items[] = {
      {BorderLayout::North, {0, 0, 200, 10}},    {BorderLayout::South, {0, 90, 200, 10}},
      {BorderLayout::South, {0, 78, 200, 10}},   {BorderLayout::West, {0, 12, 20, 64}},
      {BorderLayout::East, {180, 12, 20, 64}},   {BorderLayout::Center, {}},
      {BorderLayout::Center, {22, 12, 156, 64}},
  };
  for (const auto& item : items) layout.add(Box(20, 10), item.first);
  layout.setGeometry({0, 0, 200, 100});
  for (int i = 0; i < layout.count(); ++i) EXPECT_EQ(layout.itemAt(i)->geometry(), items[i].second);
  EXPECT_EQ(layout.sizeHint(), QSize(79, 49));
  EXPECT_FALSE(layout.takeAt(7));
}

TEST_F(SmallWidgetsTest, FlowLayoutWrapsIntoRows) {
  FlowLayout layout(5, 2, 3);
  EXPECT_EQ(layout.heightForWidth(100), 10);
  const QRect items[] = {{5, 5, 120, 10}, {5, 18, 40, 20}, {47, 18, 47, 10}, {5, 41, 1, 10}};
  for (const QRect& item : items) layout.addItem(Box(item.width(), item.height()));
  layout.setGeometry({0, 0, 100, 100});
  for (int i = 0; i < layout.count(); ++i) EXPECT_EQ(layout.itemAt(i)->geometry(), items[i]);
  EXPECT_EQ(layout.heightForWidth(100), 56);
  EXPECT_EQ(layout.minimumSize(), QSize(130, 30));

  QVBoxLayout outer;
  outer.setSpacing(9);
  auto* inner = new FlowLayout(0);
  outer.addLayout(inner);
  EXPECT_EQ(inner->horizontalSpacing(), 9);
}

TEST_F(SmallWidgetsTest, TheArcShrinksClockwise) {
  const struct {
    unsigned elapsed, total;
    std::string quarters;  // Clockwise from twelve o'clock.
  } cases[] = {{0, 60, "####"},  {15, 60, ".###"}, {45, 60, "...#"},
               {60, 60, "...."}, {0, 0, "...."},   {18'000'000, 36'000'000, "..##"}};
  CZuzCountDownArc arc;
  arc.resize(100, 100);
  for (const auto& [elapsed, total, quarters] : cases) {
    arc.DrawCountingDownArc(Qt::red, elapsed, total, 6, 10);
    const QImage image = arc.grab().toImage();
    std::string drawn;
    for (const QPoint point : {QPoint(78, 22), {78, 78}, {22, 78}, {22, 22}}) {
      drawn += image.pixelColor(point) == Qt::red ? '#' : '.';
    }
    EXPECT_EQ(drawn, quarters) << elapsed << " of " << total;
  }
}

TEST_F(SmallWidgetsTest, TheLabelScrollsOncePerStartOnOneTimer) {
  struct CountingLabel : CZuzScrollLable {
    void timerEvent(QTimerEvent* event) override {
      ++ticks;
      timers.insert(event->timerId());
      CZuzScrollLable::timerEvent(event);
    }
    int ticks = 0;
    QSet<int> timers;
  } label;
  int passes = 0;
  QObject::connect(&label, &CZuzScrollLable::Signal_OnScrollEnd, [&] { ++passes; });
  label.resize(150 - label.fontMetrics().horizontalAdvance("notice"), 20);
  label.setInterVal(0);
  for (int pass = 1; pass <= 2; ++pass) {
    label.timers.clear();
    label.showOrHideScrollText(true, "notice");
    label.showOrHideScrollText(true, "notice");
    ASSERT_TRUE(test_support::WaitFor([&] { return passes == pass; }));
    test_support::ProcessEvents();
    EXPECT_EQ(label.ticks, 50 * pass);
    EXPECT_EQ(label.timers.size(), 1);
  }
  label.showOrHideScrollText(true, "");
  EXPECT_EQ(Traced("FaultCheck"), 1);
}

}  // namespace
