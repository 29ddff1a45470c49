/*
 * Feeds made-up room statistics to the stream monitor and checks what it makes of them: the
 * button's text, the network score, the warnings and reports, and the log window. The monitor
 * keeps history between events, so the order and number of the feeds decide each result. A
 * teacher's room and a student's room are both used, because the two rate loss differently.
 */
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>

#include "lite/application/ZuzDllUniqueBiz/Kestrel/interfaces/stream_monitor.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/hands/hands_fixture.h"

namespace {

using service::Directory;
using Room = IVideoRoomCoreController;

// Feeds statistics events as the room fires them every 3 s. Losses in hundredths of a percent.
class StreamMonitorTest : public HandsTest {
 protected:
  explicit StreamMonitorTest(quint64 uin = Directory::kTeacher) : HandsTest(uin) {}

  struct Figures {
    uint16_t up = 0;
    uint16_t down = 0;
    uint16_t systemCpu = 0;
    unsigned frameRate = 0;
    // Not zero by default, because a bad event with nothing sent is left out of the data report.
    uint32_t sent = 1000;
  };
  // Fires one event and returns the button's text right after it. The event only points to the
  // local statistics, so they are valid for listeners during FireEvent and not beyond.
  QString Feed(const Figures& figures) {
    ZuzRoomStatParam statistics;
    statistics.upLoss = figures.up;
    statistics.downLoss = figures.down;
    statistics.systemCpu = figures.systemCpu;
    statistics.sentBytes = figures.sent;
    statistics.receivedBytes = 1000;
    statistics.local[0].frameRate = figures.frameRate;
    Room::Evt_RoomStateInfo event;
    event.text = "state";
    event.statistics = &statistics;
    classroom->FireEvent(event);
    return Find<QToolButton>("CT_IUIStreamMonitorController").text();
  }
  IUIStreamMonitorController& monitor() { return *classroom->FindController<IUIStreamMonitorController>(); }
};

class StudentStreamMonitorTest : public StreamMonitorTest {
 protected:
  StudentStreamMonitorTest() : StreamMonitorTest(Directory::kStudents[0]) {}
};

TEST_F(StreamMonitorTest, TheLabelRatesTwoEventsOfLossTogether) {
  struct Row {
    uint16_t up;
    uint16_t down;
    const char* text;
  };
  // A teacher's rating reads the upstream loss alone.
  for (const Row& row : {Row{0, 0, "网络良好"}, Row{10, 0, "网络良好"}, Row{10, 0, "网络一般"}, Row{9, 0, "网络良好"},
                         Row{0, 0, "网络良好"}, Row{0, 5000, "网络良好"}, Row{2000, 0, "网络很差"}}) {
    EXPECT_EQ(Feed({.up = row.up, .down = row.down}).section('\n', 0, 0), row.text) << row.up << " " << row.down;
  }
  // The chart sits in its label beside the button.
  EXPECT_TRUE(Find<QLabel>("net_status_lab").findChild<QWidget*>("CNetStatueWidget"));
}

TEST_F(StudentStreamMonitorTest, AStudentCountsBothDirectionsAndTheScoreFallsWithBadEvents) {
  EXPECT_EQ(monitor().GetNetWorkMark(), 100);
  // Each bad event costs 10 points: one gives 90 and four more give 50. Seven more would go below
  // zero, but the score stops at 10.
  EXPECT_EQ(Feed({.up = 6000, .down = 6000}), "网络很差");
  EXPECT_EQ(monitor().GetNetWorkMark(), 90);
  for (int i = 0; i < 4; ++i) Feed({.up = 1000, .down = 1000});
  EXPECT_EQ(monitor().GetNetWorkMark(), 50);
  for (int i = 0; i < 7; ++i) Feed({.up = 1000, .down = 1000});
  EXPECT_EQ(monitor().GetNetWorkMark(), 10);
}

// The thirtieth bad event warns and reports whatever its loss; one without traffic sent is not reported.
TEST_F(StreamMonitorTest, TheThirtiethBadEventIsReported) {
  std::vector<int> losses;
  classroom->Listen<IUIStreamMonitorController::Evt_BadNetWorkWarring>(
      [&](const IUIStreamMonitorController::Evt_BadNetWorkWarring& event) { losses.push_back(event.nLoss); });
  for (int i = 0; i < 29; ++i) Feed({.up = 2000});
  EXPECT_TRUE(losses.empty());
  Feed({.up = 2000});
  // The count starts anew after a warning, so another thirty events give a second one. With
  // nothing sent, that second warning adds no data report.
  for (int i = 0; i < 30; ++i) Feed({.up = 2000, .sent = 0});
  EXPECT_EQ(losses, (std::vector<int>{2000, 2000}));
  Settle();
  EXPECT_EQ(DataReports("BadNetwork").size(), 1u);
}

// Six events of extreme loss in a row take the room as broken, once.
TEST_F(StreamMonitorTest, ARunOfExtremeLossBreaksTheRoomOnce) {
  for (int i = 0; i < 5; ++i) Feed({.up = 9500});
  // One event of low loss ends the run, so five before it and five after it do not add up to six.
  Feed({.up = 100});
  for (int i = 0; i < 5; ++i) Feed({.up = 9500});
  test_support::ProcessEvents();
  EXPECT_EQ(Traced("丢包率过高, 判定为断房了"), 0);
  // The first of these makes the run six long and breaks the room; the other two must not do it
  // again.
  for (int i = 0; i < 3; ++i) Feed({.up = 9500});
  test_support::ProcessEvents();
  EXPECT_EQ(Traced("丢包率过高, 判定为断房了"), 1);
}

TEST_F(StreamMonitorTest, ABusyProcessorShowsUntilTheStreamsStop) {
  // 7500 is not yet too much, and a single 7501 is not enough either: the warning shows at the
  // second 7501 in a row.
  Feed({.systemCpu = 7500, .frameRate = 30});
  EXPECT_EQ(Feed({.systemCpu = 7501, .frameRate = 30}), "网络良好");
  EXPECT_EQ(Feed({.systemCpu = 7501, .frameRate = 30}), "CPU偏高");
  // A fast stream is no sign of trouble, and with every stream stopped the warning goes.
  Feed({.systemCpu = 9000, .frameRate = 0});
  EXPECT_EQ(Feed({}), "网络良好");
}

TEST_F(StreamMonitorTest, TheWindowShowsTheRoomsStateAndTheTeacher) {
  QWidget& window = Load(IUIStreamMonitorWndController::xtml, Directory::kTermId);
  auto* monitor = classroom->FindController<IUIStreamMonitorWndController>();
  ASSERT_TRUE(monitor);
  monitor->ShowWnd();
  auto& log = Find<QPlainTextEdit>("Zuz_StramMon_LogContent_PlainTextEdit");
  // The log holds this placeholder until the first event replaces it.
  EXPECT_EQ(log.toPlainText(), "please wait....");
  Feed({.up = 300});
  EXPECT_TRUE(log.toPlainText().startsWith("state"));
  EXPECT_TRUE(log.toPlainText().endsWith(QString("\nteacherUin:%1 ").arg(0)));
  EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
  Screenshot(window, "stream_monitor_window");
}

}  // namespace
