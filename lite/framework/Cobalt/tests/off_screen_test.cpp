/*
 * Drives off-screen views the way a host program would and checks what comes back: pixels, the
 * cursor, page calls, the menu and sound. Each test makes its own Host, loads a page and then
 * waits, because paints, load events and audio blocks arrive through callbacks. Input goes through
 * the browser host that the view hands out. The resize tests also read the log that all tests
 * share, so they depend on the wording of its lines.
 */
#include <QMenu>
#include <QRegularExpression>
#include <atomic>
#include <cmath>

#include "lite/framework/Cobalt/tests/web_test.h"
#include "tests/support/process.h"
#include "tests/support/sound_server.h"

namespace {

using test_support::WaitFor;
using OffScreen = WebTest;

// Sends a move, a press and a release at one point without waiting in between, so callers must
// wait for the effect. The move also makes the page choose a cursor.
void Click(Host& host, QPoint position, Qt::MouseButton button = Qt::LeftButton) {
  platform::browser::BrowserHost* input = host.view->GetRawPtr_CefBrowserHost();
  input->SendMouseMoveEvent({position, position}, false);
  input->SendMouseClickEvent({position, position, button}, button, false);
  input->SendMouseClickEvent({position, position}, button, true);
}

// The size is compared first, so no pixel is asked for outside a frame that is still empty or has
// the old size.
bool Shows(const Host& host, QSize size, QPoint point, QRgb colour) {
  return WaitFor([&] { return host.frame.size() == size && host.frame.pixel(point) == colour; });
}

TEST_F(OffScreen, PaintsWithAlphaAndFollowsAResize) {
  Host host(0);
  Open(host, R"(<style>div {position: fixed; width: 40px; height: 40px}</style>
    <div style="left: 0; top: 0; background: rgba(0, 0, 255, 0.6);"></div>
    <div style="right: 0; bottom: 0; background: #f08010"></div>)");
  // The first size is the one GetWebRectInParent already reports, so only the second pass is a
  // real resize. The orange box sticks to the bottom right corner, so its colour in the last pixel
  // proves a layout for the new size.
  for (const QSize size : {QSize(320, 240), QSize(500, 300)}) {
    host.view->OSR_NotifyViewRectChagne(0, 0, size.width(), size.height());
    ASSERT_TRUE(Shows(host, size, {size.width() - 1, size.height() - 1}, 0xFFF08010));
    // An alpha of 0.6 is 153 of 255, or 0x99. Blue stays at FF because the colours are not
    // premultiplied.
    EXPECT_EQ(host.frame.pixel(20, 20), 0x990000FF);
    // This point lies outside both boxes, so it shows the view's own background, which Host(0)
    // made fully transparent.
    EXPECT_EQ(qAlpha(host.frame.pixel(100, 100)), 0);
    Screenshot(QString("off_screen_%1x%2").arg(size.width()).arg(size.height()), host.frame);
  }
  // A zoom step multiplies by 1.2, so log 2 / log 1.2, about 3.8 steps, doubles the page. The blue
  // box then covers 80 pixels instead of 40 and reaches the point 75,75.
  host.view->SetZoomLevel(std::log(2) / std::log(1.2));
  EXPECT_TRUE(Shows(host, {500, 300}, {75, 75}, 0x990000FF));
}

// A drag resizes the page a few times a second: the first change of size is applied after a short delay, and each one
// that comes while it is pending once more after a longer one. A move alone resizes nothing.
TEST_F(OffScreen, AppliesAResizeAfterADelay) {
  Host host;
  Open(host, "<body style='background: #f08010'>");
  ASSERT_TRUE(Shows(host, {320, 240}, {319, 239}, 0xFFF08010));
  Log().clear();
  host.view->OSR_NotifyViewRectChagne(0, 0, 400, 300);
  host.view->OSR_NotifyViewRectChagne(0, 0, 420, 310);
  host.view->OSR_NotifyViewRectChagne(7, 9, 420, 310);
  // Nothing has waited since the three calls, so the frame must still have its first size.
  EXPECT_EQ(host.frame.size(), QSize(320, 240));
  EXPECT_TRUE(Shows(host, {420, 310}, {419, 309}, 0xFFF08010));
  // Both delayed rounds must apply the newest rectangle, 7,9-420,310, although the first was set
  // off by the change to 400 by 300.
  EXPECT_TRUE(WaitFor([] { return Log().filter("[DO] OSR_NotifyViewRectChagne : 7,9-420,310").size() == 2; }));
  EXPECT_EQ(Log().filter("NotifyMoveOrResizeStarted").size(), 1);
}

// The page may lay itself out for the old size while it loads, so a size that changed meanwhile is applied once more.
TEST_F(OffScreen, AppliesASizeThatChangedDuringALoadOnceMoreAfterIt) {
  std::atomic<bool> release = false;
  // The style sheet holds the document's end back until the test lets it come.
  constexpr std::string_view kSheet = "p {}";
  service::Response slow{.headers = {{"Content-Type", "text/css"}, {"Content-Length", std::to_string(kSheet.size())}}};
  slow.then = [&release, kSheet](service::Connection& connection) {
    // The loop also ends when Pause returns false, so the callback does not depend on the release
    // alone.
    while (!release && connection.Pause(std::chrono::milliseconds(20))) {
    }
    connection.Write(kSheet);
  };
  Http().Route("pages.test", "/slow.css", [slow](auto&) { return slow; });
  const QString url = Serve("pages.test", "/slow.html", "<link rel=stylesheet href=/slow.css><body bgcolor=lime>");

  Host host;
  // Open would not do here: it waits for the end of the load, which cannot come before the
  // release.
  host.view->LoadUrl(url);
  ASSERT_TRUE(host.Hears("start main " + url));
  host.view->OSR_NotifyViewRectChagne(0, 0, 300, 200);
  ASSERT_TRUE(WaitFor([] { return !Log().filter("[DO] OSR_NotifyViewRectChagne : 0,0-300,200").empty(); }));
  // The size has been applied once by now, but the repeat must not begin while the load is still
  // held back.
  EXPECT_TRUE(Log().filter("StartWhenRecChangeState").empty());
  release = true;
  ASSERT_TRUE(host.Hears("end main 200 " + url));
  EXPECT_TRUE(WaitFor([] { return Log().filter("[DO] OSR_NotifyViewRectChagne : 0,0-300,200").size() == 2; }));
  std::vector<std::string> order;
  for (const QString& line :
       Log().filter(QRegularExpression("OnLoadEnd url:.*slow|StartWhenRecChangeState|\\[DO\\]"))) {
    order.push_back(line.toStdString());
  }
  // Fewer than three lines would put end() - 3 before the start of the vector. Only the last three
  // are compared, because the first [DO] line came before the load ended.
  ASSERT_GE(order.size(), 3u);
  EXPECT_THAT(std::vector(order.end() - 3, order.end()),
              testing::ElementsAre(testing::HasSubstr("OnLoadEnd"), testing::HasSubstr("StartWhenRecChangeState"),
                                   testing::HasSubstr("[DO]")));
}

TEST_F(OffScreen, TakesClicksAndTypedAndComposedText) {
  Host host;
  Open(host, R"(<input style="position: fixed; left: 0; top: 0; width: 300px; height: 100px; background: lime"
    oninput="external.nativeCall('input', [value]);">)");
  ASSERT_TRUE(Shows(host, {320, 240}, {250, 20}, 0xFF00FF00));
  platform::browser::BrowserHost* input = host.view->GetRawPtr_CefBrowserHost();
  input->SendFocusEvent(true);
  Click(host, {50, 50});
  // The key events below must find the field focused, or their text would not reach it.
  ASSERT_TRUE(WaitFor([&] { return host.Evaluate("document.activeElement.tagName") == "INPUT"; }));
  EXPECT_TRUE(host.Hears(QString("cursor %1").arg(Qt::IBeamCursor)));

  input->SendKeyEvent(QKeyEvent(QEvent::KeyPress, Qt::Key_A, {}, "a"));
  input->SendKeyEvent(QKeyEvent(QEvent::KeyRelease, Qt::Key_A, {}, "a"));
  EXPECT_TRUE(host.Hears("call input a"));
  host.view->OSR_OnIMEComposition("你好");
  // The page reports the field's whole value, so this shows that the composed text was added after
  // the typed letter.
  EXPECT_TRUE(host.Hears("call input a你好"));
  std::ignore = WaitFor([] { return false; }, std::chrono::seconds(1));  // For the page to paint.
  Screenshot("off_screen_composed", host.frame);
}

TEST_F(OffScreen, ItsMenuReloadsPastTheCache) {
  Host host;
  Open(host, "<body bgcolor=red>", "/menu.html");
  ASSERT_TRUE(Shows(host, {320, 240}, {9, 9}, 0xFFFF0000));
  Click(host, {50, 50}, Qt::RightButton);
  ASSERT_TRUE(WaitFor([] { return QApplication::activePopupWidget(); }));
  QWidget* menu = QApplication::activePopupWidget();
  // Only the last four entries are compared; the menu may hold others before them.
  const QList<QAction*> actions = menu->actions().mid(menu->actions().size() - 4);
  QStringList labels;
  for (const QAction* action : actions) labels << action->text();
  ASSERT_EQ(labels, QStringList({"重新加载(刷新)", "关闭菜单(OSR Mode size:320,240 hWnd:0 parent:0)", "记录详细日志",
                                 "Web开发者控制台"}));

  actions[0]->trigger();
  menu->close();
  // Open already removed the event of the first load, so this one can only come from the reload.
  ASSERT_TRUE(host.Hears("end main 200"));
  EXPECT_EQ(Http().Requests("*", "/menu.html").back().Header("cache-control"), "no-cache");
}

TEST_F(OffScreen, DeliversWhatThePagePlays) {
  const std::string tone = test_support::Home() / "tone.wav";
  test_support::OutputOf({"sox", "-n", "-r", "44100", "-b", "16", tone, "synth", "5", "sine", "700", "vol", "0.5"});
  // The stat effect of sox prints to the error stream. The pitch is the number between
  // "frequency:" and the end of that line.
  const QString statistics = test_support::RunCommand({"sox", tone, "-n", "stat"}).errors.c_str();
  const double pitch = statistics.section("frequency:", 1).section('\n', 0, 0).toDouble();
  Http().Route("pages.test", "/tone.wav",
               [wave = test_support::ReadFile(tone)](auto&) { return service::Response::Content("audio/wav", wave); });

  const char* const pages[] = {"<audio src=/tone.wav autoplay loop></audio>", R"(<script>
    const context = new AudioContext(), source = context.createBufferSource();
    fetch('/tone.wav').then(reply => reply.arrayBuffer()).then(bytes => context.decodeAudioData(bytes)).then(buffer => {
      Object.assign(source, {buffer, loop: true}).connect(context.destination);
      source.start();
    });
  </script>)"};
  for (const char* page : pages) {
    Host host;
    bool heard = false;
    host.view->EnableWebAudioOutputToBuffer([&](const IZuzCefWebView::AudioBuffer& block) {
      // A block is a tenth of a second: 4800 frames at 48000 Hz, each with two channels of two
      // bytes, so 19200 bytes. The file has 44100 Hz, so the sound must have been resampled.
      ASSERT_EQ(std::tuple(block.size, block.sampleRate, block.channels), std::tuple(4800 * 4, 48000, 2));
      std::vector<int16_t> left;
      for (int i = 0; i < 4800; ++i) left.push_back(reinterpret_cast<const int16_t*>(block.data)[2 * i]);
      // One block at about the file's volume of 0.5 is enough, so silence before the sound starts
      // does no harm.
      heard |= std::abs(test_support::ToneLevel(left, pitch) - 0.5) < 0.05;
    });
    Open(host, page);
    EXPECT_TRUE(WaitFor([&] { return heard; })) << page;
  }
}

TEST_F(OffScreen, ClampsWhatIsTooLoud) {
  Host host;
  int16_t loudest = 0;
  int16_t quietest = 0;
  int loudBlocks = 0;
  host.view->EnableWebAudioOutputToBuffer([&](const IZuzCefWebView::AudioBuffer& block) {
    const auto* samples = reinterpret_cast<const int16_t*>(block.data);
    const auto [low, high] = std::minmax_element(samples, samples + block.size / 2);
    loudest = std::max(loudest, *high);
    quietest = std::min(quietest, *low);
    // Silent blocks do not count, so the wait below cannot end before the tone has started.
    loudBlocks += *high > 0;
  });
  Open(host, R"(<script>
    const context = new AudioContext(), tone = context.createOscillator(), gain = context.createGain();
    gain.gain.value = 4;
    tone.connect(gain).connect(context.destination);
    tone.start();
  </script>)");
  ASSERT_TRUE(WaitFor([&] { return loudBlocks >= 10; }));
  // The oscillator swings between -1 and 1, and the gain makes that four times full scale. Samples
  // must stop at the same limit on both sides instead of wrapping round.
  EXPECT_EQ(loudest, 32752);
  EXPECT_EQ(quietest, -32752);
}

}  // namespace
