/*
 * Times how CZuzCefWidget takes a 1280 by 720 frame and paints it, against a bare memcpy and
 * drawImage of the same pixels.
 */
#include <cstring>

#include "lite/application/Brisa/ZuzWidgets/web/cef_widget.h"
#include "tests/support/bench/ratio.h"

namespace {

void TakeAndPaintFrame(benchmark::State& state) {
  int argc = 1;
  char name[] = "bench";
  char* argv[] = {name, nullptr};
  // Must be set before the QApplication, whose constructor picks the platform; offscreen needs no
  // display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  const QApplication application(argc, argv);

  QImage frame(1280, 720, QImage::Format_ARGB32);
  frame.fill(0xFF2060C0);
  QImage copy = frame.copy();
  QImage screen(frame.size(), QImage::Format_RGB32);
  CZuzCefWidget widget;
  widget.resize(frame.size());
  // One rectangle covers everything, so the whole frame counts as changed.
  std::vector<ZuzCefRect> dirty = {{0, 0, frame.width(), frame.height()}};

  const auto ours = [&] {
    widget.OnOsrWinPaint(dirty, frame.constBits(), frame.width(), frame.height());
    widget.render(&screen, {}, {}, {});
  };
  const auto plain = [&] {
    std::memcpy(copy.bits(), frame.constBits(), frame.sizeInBytes());
    QPainter(&screen).drawImage(0, 0, copy);
  };
  test_support::CompareWithPeer(state, 1, ours, plain);
}
BENCHMARK(TakeAndPaintFrame)->Iterations(300);

}  // namespace
