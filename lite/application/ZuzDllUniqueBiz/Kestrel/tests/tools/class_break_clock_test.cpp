/*
 * Checks the break clock's scaling arithmetic on its own, then drives the setting window and the
 * running clock through their widgets. The fixture looks both windows up afresh among the
 * application's top-level widgets on each call, so a null result is how a test sees that a window
 * has gone. Each window test loads the tool buttons, opens the setting window, picks a time and
 * presses start, in that order. One then lets the clock run out; the other ends it with the class.
 */
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>

#include "lite/application/Brisa/ZuzWidgets/msg_box_widget.h"
#include "lite/application/Brisa/interfaces/classroom.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Teacher/ClassBreakClock/class_break_clock_controller.h"
#include "lite/application/ZuzDllUniqueBiz/Kestrel/tests/tools/tools_fixture.h"

namespace {

using test_support::WaitFor;
using Clock = CUIClassBreakClockBtnController;

// The worked examples: a camera frame of 320 × 240 keeps the scale, others shrink the clock with the frame.
TEST(ClassBreakClockScale, FollowsTheFrameWidth) {
  // Apart from the first and last rows, the values fit (width + 640) / 1920, capped at 1: 960
  // gives 1600 / 1920 = 0.8333, and 1920 would give 1.33 but stays at 1. A width of 0 gives full
  // size, not the formula's 1/3.
  const struct {
    int width, height, type;
    double expected;
  } kCases[] = {
      {320, 240, 1, 0.77},  {640, 360, 1, 2.0 / 3}, {960, 540, 2, 0.8333333}, {1280, 720, 2, 1.0},
      {1920, 1080, 2, 1.0}, {320, 180, 2, 0.5},     {100, 100, 2, 0.3854167}, {0, 720, 2, 1.0},
  };
  for (const auto& [width, height, type, expected] : kCases)
    EXPECT_NEAR(Clock::ExpectedScaleFor(width, height, type, 1.0, 0.77), expected, 1e-6) << width << "x" << height;
  // A display scale of 2 counts the frame at half its width.
  EXPECT_NEAR(Clock::ExpectedScaleFor(1280, 720, 2, 2.0, 1.0), 2.0 / 3, 1e-6);

  // The image is scaled in place. A height of 200 × 2/3 is 133.3, yet 132 is expected, so plain
  // rounding would fail here.
  QImage image(300, 200, QImage::Format_ARGB32);
  Clock::ScaleClockImage(image, 2.0 / 3);
  EXPECT_EQ(image.size(), QSize(200, 132));
  Clock::ScaleClockImage(image, 1.0);
  EXPECT_EQ(image.size(), QSize(200, 132));
}

class ClassBreakClockTest : public ToolsTest {
 protected:
  // A hidden setting window counts as closed, whereas ClockHost() also returns a hidden host.
  QWidget* Setting() {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->objectName() == "ClassBreakClockSettingWnd" && top->isVisible()) return top;
    return nullptr;
  }
  QWidget* ClockHost() {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->objectName() == "ClassBreakClockHost") return top;
    return nullptr;
  }
  QString ClockText() {
    QWidget* host = ClockHost();
    auto* label = host ? host->findChild<QLabel*>("sta_time ZuzHightlightText") : nullptr;
    return label ? label->text() : QString();
  }
  // The assertion leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop
  // as well.
  void OpenSetting() {
    Find(QStringLiteral("CT_IUIClassBreakClockBtnController")).click();
    ASSERT_TRUE(WaitFor([&] { return Setting() != nullptr; }));
  }
};

TEST_F(ClassBreakClockTest, ACountDownRunsOutAndTheClockGoes) {
  LoadToolButtons();
  ASSERT_NO_FATAL_FAILURE(OpenSetting());
  auto& editor = Child<QTimeEdit>(*Setting(), "timeEdit");
  EXPECT_FALSE(editor.isVisible());
  Child<QAbstractButton>(*Setting(), "as_btn_time_3").click();
  EXPECT_TRUE(editor.isVisible());
  EXPECT_EQ(editor.time(), QTime(0, 15));
  Screenshot(*Setting(), "class_break_clock_setting");

  // No custom time, no clock.
  editor.setTime(QTime(0, 0));
  Child<QPushButton>(*Setting(), "btn_clockStart ZuzSmallBtn").click();
  EXPECT_TRUE(Setting() != nullptr);
  EXPECT_EQ(ClockHost(), nullptr);

  editor.setTime(QTime(0, 0, 2));
  Child<QComboBox>(*Setting(), "titleComboBox").setEditText("小测验");
  Child<QPushButton>(*Setting(), "btn_clockStart ZuzSmallBtn").click();
  ASSERT_TRUE(WaitFor([&] { return ClockHost() != nullptr; }));
  EXPECT_EQ(Setting(), nullptr);
  EXPECT_EQ(Child<QLabel>(*ClockHost(), "leftTimeTipsLabel").text(), "小测验");
  // A second may pass before the label is read, so either value will do.
  EXPECT_TRUE(ClockText() == "00:00:02" || ClockText() == "00:00:01") << ClockText().toStdString();
  ASSERT_TRUE(WaitFor([&] { return ClockText() == "时间到"; }));
  EXPECT_TRUE(std::any_of(room.calls.begin(), room.calls.end(),
                          [](const std::string& call) { return call.ends_with("SoundEffectRes/clock_timeup.mp3"); }));
  ASSERT_TRUE(WaitFor([&] { return ClockHost() == nullptr; }));
}

TEST_F(ClassBreakClockTest, TheButtonAsksBeforeStoppingAndTheClassEndStopsIt) {
  LoadToolButtons();
  ASSERT_NO_FATAL_FAILURE(OpenSetting());
  Child<QAbstractButton>(*Setting(), "as_btn_time_0").click();
  Child<QPushButton>(*Setting(), "btn_clockStart ZuzSmallBtn").click();
  ASSERT_TRUE(WaitFor([&] { return ClockHost() != nullptr; }));
  EXPECT_TRUE(ClockText() == "00:00:30" || ClockText() == "00:00:29") << ClockText().toStdString();
  Screenshot(*ClockHost(), "class_break_clock");

  Find(QStringLiteral("CT_IUIClassBreakClockBtnController")).click();
  CZuzMsgBoxWidget& box = AwaitBox("计时器正在使用中，是否提前结束？");
  // Closing the box without an answer must leave the clock running; Settle() gives a wrongly
  // started stop time to show.
  box.close();
  Settle();
  EXPECT_NE(ClockHost(), nullptr);

  classroom->FireEvent(IUIClassRoomController::Evt_RequestClassOverOK());
  ASSERT_TRUE(WaitFor([&] { return ClockHost() == nullptr; }));
}

}  // namespace
