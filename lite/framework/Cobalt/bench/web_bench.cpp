#include <benchmark/benchmark.h>

#include "lite/framework/Cobalt/web_app.h"
#include "lite/framework/Cobalt/web_view.h"
#include "platform/browser/bench/bare_channel.h"

namespace {

constexpr int kTurns = 3;
constexpr int kAnimationSeconds = 5;

// Echoes 2000 texts one after the other, then sends the microseconds that one took.
constexpr char kRoundTrips[] = R"(
  let left = 2000;
  const start = performance.now();
  const next = () => left-- ? echo('{"a":1}', next) : echo(String((performance.now() - start) / 2), () => {});
  next();)";

// Echoes page calls and counts the frames that differ from the one before.
struct Host final : IZuzCefWebViewClient {
  explicit Host(const QString& html) {
    const IZuzCefWebView::InitParam param{.pClient = this, .bOsr = true};
    view->Init(&param);
    view->LoadUrl("data:text/html;base64," + html.toUtf8().toBase64());
  }

  void OnJavaScriptCallNative(std::string, std::string params, Reply reply) override {
    measured = QByteArray::fromStdString(params).toDouble();
    reply(params);
  }
  void OnOsrWinPaint(std::vector<ZuzCefRect>&, const void* pixels, int, int) override {
    const QRgb pixel = *static_cast<const QRgb*>(pixels);
    frames += std::exchange(first_pixel, pixel) != pixel;
  }
  ZuzCefRect GetWebRectInParent() override { return {0, 0, 1280, 720}; }
  void OnLoadStart(bool, std::string) override {}
  void OnLoadProgress(int) override {}
  void OnLoadComplete(bool, int, QString) override {}
  void OnLoadError(bool, int, QString, QString) override {}
  void OnCefWebViewRequestFullScreen(bool) override {}
  void OnCefWebViewCreated() override {}
  void OnCefWebViewClosed() override {}
  bool OnPageRequestNewWindowLoadPage(QString) override { return true; }
  bool OnWebViewTitleChange(QString) override { return true; }
  void setRenderPixmapByNative(QPixmap) override {}
  void prepareForWboard(bool) override {}

  const std::unique_ptr<IZuzCefWebView> view{CreateZuzWebApp()->CreateWebView()};
  double measured = 0;
  int frames = 0;
  QRgb first_pixel = 0;
};

void RunUntil(const std::function<bool()>& done) {
  while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void MeasureRoundTrips(benchmark::State& state) {
  double ours = 0;
  double peer = 0;
  for (int turn = 0; turn < kTurns; ++turn) {
    Host host(QString("<script>const echo = (text, then) => external.nativeCall('echo', [text], then);") + kRoundTrips +
              "</script>");
    RunUntil([&] { return host.measured > 0; });
    ours += host.measured / kTurns;

    double bare = 0;
    const std::unique_ptr<QObject> page(
        platform::browser::RunOnBareChannel(kRoundTrips, [&](const QString& text) { bare = text.toDouble(); }));
    RunUntil([&] { return bare > 0; });
    peer += bare / kTurns;
  }
  state.counters.insert({{"ours_us", ours}, {"peer_us", peer}, {"ratio", ours / peer}});
}

void MeasureFrameRate(benchmark::State& state) {
  Host host(R"(<body><script>let n = 0;
    (function draw() { document.body.style.background = `rgb(${++n % 256}, 90, 90)`; requestAnimationFrame(draw); })();
  </script>)");
  RunUntil([&] { return host.frames > 5; });
  host.frames = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(kAnimationSeconds);
  RunUntil([&] { return std::chrono::steady_clock::now() >= end; });
  state.counters["frames_per_second"] = static_cast<double>(host.frames) / kAnimationSeconds;
}

// One benchmark, because the engine starts once in a process.
void BridgeAndOffScreenPage(benchmark::State& state) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int argc = 1;
  char name[] = "bench";
  char* argv[] = {name, nullptr};
  const QApplication application(argc, argv);
  CreateZuzWebApp()->Init({.bExternalMessagePump = true});
  for (auto _ : state) {
    MeasureRoundTrips(state);
    MeasureFrameRate(state);
  }
}
BENCHMARK(BridgeAndOffScreenPage)->Iterations(1);

}  // namespace
