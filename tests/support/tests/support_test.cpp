/*
 * Exercises the helpers end to end with real windows, sounds and child processes. Child processes,
 * sound and repaints progress on their own time, so the tests poll with WaitFor instead of
 * checking once. The Qt tests also need this thread's event loop to turn during those polls, since
 * the widgets live on the waiting thread.
 */
#include <gmock/gmock.h>

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <csignal>

#include "tests/support/home.h"
#include "tests/support/qt/application.h"
#include "tests/support/sound_server.h"

namespace test_support {
namespace {

constexpr uint32_t kBlue = 0x2040c0;
constexpr uint32_t kOrange = 0xf08010;

class Lamp : public QWidget {
  void mousePressEvent(QMouseEvent*) override {
    // Only state changes here; the new colour reaches the screen when a later paint event runs.
    lit_ = true;
    update();
  }
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(lit_ ? kOrange : kBlue)); }

  bool lit_ = false;
};

TEST(Display, AClickThroughTheServerChangesTheScreen) {
  const Display& display = StartQtOnDisplay({.width = 640, .height = 480, .compositing = true});
  Lamp lamp;
  lamp.setWindowTitle("lamp");
  lamp.setGeometry(100, 100, 300, 200);
  lamp.show();
  const auto shows = [&](uint32_t colour) {
    // Screen coordinates: the lamp covers x 100 to 399 and y 100 to 299, so this point lies inside
    // it.
    return WaitFor([&] { return display.Screenshot().At(250, 200) == colour; });
  };

  ASSERT_TRUE(shows(kBlue));
  EXPECT_EQ(display.FindWindow("^lamp$"), lamp.winId());
  display.Click(250, 200);
  ASSERT_TRUE(shows(kOrange));

  display.Screenshot().SavePng(Home() / "screen.png");
  // Cropping to one pixel leaves three raw bytes, red, green and blue, which spell kOrange.
  EXPECT_EQ(OutputOf({"ffmpeg", "-i", "screen.png", "-vf", "crop=1:1:250:200", "-f", "rawvideo", "-"}), "\xf0\x80\x10");
}

// The field reads the keys only once both texts have been typed, as a busy client would.
TEST(Display, TypesCharactersOutsideTheKeymapForAClientThatReadsThemLate) {
  const Display& display = StartQtOnDisplay({.width = 640, .height = 480});
  QLineEdit field;
  field.setWindowTitle("field");
  field.setGeometry(100, 100, 300, 40);
  field.show();
  ASSERT_TRUE(WaitFor([&] { return display.FindWindow("^field$").has_value(); }));
  display.Click(250, 120);
  ASSERT_TRUE(WaitFor([&] { return field.hasFocus(); }));

  // Without the hook, no wait inside Type can deliver key events to the field early.
  SetWhileWaiting(nullptr);
  display.Type("老师好，这道题怎么做？");
  display.Type(" Ok, 先画一条辅助线。");
  // Must precede the wait below, or the field would never process its keys.
  SetWhileWaiting(ProcessEvents);
  const QString typed = QString::fromUtf8("老师好，这道题怎么做？ Ok, 先画一条辅助线。");
  EXPECT_TRUE(WaitFor([&] { return field.text() == typed; })) << field.text().toStdString();
}

TEST(SoundServer, AToneIsRecordedFromANullSink) {
  // 4800 samples, a tenth of a second, hold exactly 44 periods of 440 Hz.
  constexpr size_t kWindow = SoundServer::kSampleRate / 10;
  const SoundServer server;
  OutputOf({"sox", "-n", "-r", "48000", "-b", "16", "tone.wav", "synth", "60", "sine", "440", "vol", "0.5"});
  const auto hears_tone = [](const Recording& recording) {
    return WaitFor([&] {
      const auto samples = recording.Samples();
      return samples.size() > kWindow &&
             std::abs(ToneLevel({samples.end() - kWindow, samples.end()}, 440) - 0.5) < 0.01;
    });
  };

  const ChildProcess player({"paplay", "tone.wav"});
  EXPECT_TRUE(hears_tone(server.Listen()));
  const auto speaking = server.Speak(Home() / "tone.wav");
  EXPECT_TRUE(hears_tone(Recording(SoundServer::kMicrophone, SoundServer::kSampleRate)));
}

TEST(ChildProcess, ReportsItsEndAndItsOutput) {
  const RunResult result = RunCommand({"sh", "-c", "cat; echo $XDG_CONFIG_HOME >&2; exit 3"}, {.input = "hello"});
  EXPECT_EQ(result.status, 3);
  EXPECT_EQ(result.output, "hello");
  EXPECT_THAT(result.errors, testing::StartsWith(Home()));
  // A death by signal is reported as 128 plus its number, here 143.
  EXPECT_EQ(RunCommand({"sh", "-c", "kill -TERM $$"}).status, 128 + SIGTERM);
  EXPECT_THROW(OutputOf({"no-such-program"}), std::runtime_error);
}

TEST(ChildProcess, TakesItsOwnChildrenWithIt) {
  {
    // "held" is printed only once the lock is taken, and wait keeps the outer shell alive as the
    // parent.
    const ChildProcess shell({"sh", "-c", "flock lock sh -c 'echo held; sleep 600' & wait"});
    ASSERT_TRUE(WaitFor([&] { return !shell.Output().empty(); }));
    EXPECT_NE(RunCommand({"flock", "-n", "lock", "true"}).status, 0);
  }
  // The lock frees only when the background processes are gone too, well before their sleep of 600
  // seconds ends.
  EXPECT_TRUE(WaitFor([] { return RunCommand({"flock", "-n", "lock", "true"}).status == 0; }));
}

}  // namespace
}  // namespace test_support
