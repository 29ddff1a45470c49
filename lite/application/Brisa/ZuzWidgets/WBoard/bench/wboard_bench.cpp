// The whiteboard at 1920 x 1080 with 1,000 strokes of 200 points: a pen move with its repaint, an eraser move, and
// loading a document against the toolkit's parse of the same pages.

#include <QApplication>
#include <QDomDocument>
#include <QMouseEvent>
#include <QPainter>
#include <random>

#include "lite/application/Brisa/ZuzWidgets/WBoard/zuz_wboard_ctrl.h"
#include "tests/support/bench/ratio.h"

namespace {

constexpr QSize kBoard(1920, 1080);
constexpr int kStrokes = 1000;
constexpr int kPoints = 200;

QApplication& Application() {
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Left to the process's end: destroyed among the exit handlers, it would run the browser engine's clean-up after
  // the thread storage that the clean-up reads has gone.
  static QApplication* application = new QApplication(argc, argv);
  return *application;
}

struct RedPen : IZuzWboardCallback {
  unsigned GetToolType(unsigned* current) override { return *current = tool; }
  void GetToolWeightAndColor(double* weight, QColor* color) override {
    *weight = 0.0025;
    *color = Qt::red;
  }
  void SwitchTool(unsigned) override {}
  void OpenWhiteBoard(bool) override {}
  QString GetTextFont() override { return {}; }
  unsigned tool = Zuz::ZuzWboard::TEID_Draw_Pen;
};

// Strokes as a hand draws them: short random walks all over the board.
void Draw(CZuzWBoardCtrl& board, int strokes) {
  std::mt19937 random(1);
  std::uniform_real_distribution<double> start(60, 1900), step(-4, 4);
  for (int s = 0; s < strokes; ++s) {
    QPointF at(start(random), std::fmod(start(random), 1060) + 10);
    board.OnWBoardPaintStart(0, at, &board, nullptr);
    for (int i = 1; i < kPoints; ++i) {
      at += QPointF(step(random) + 1, step(random));
      // A band along the left edge stays free for the eraser.
      at = QPointF(std::clamp(at.x(), 40.0, 1918.0), std::clamp(at.y(), 1.0, 1078.0));
      board.OnWBoardPaintPath(0, at, &board, nullptr);
    }
    board.OnWBoardPaintOver(0, at, &board, nullptr);
  }
}

struct Drawn {
  Drawn() {
    board.SetHost(&pen);
    board.resize(kBoard);
    board.DoOperator(0, Zuz::ZuzWboard::TEID_Draw_Pen, 0);
    Draw(board, kStrokes);
    QImage warm(kBoard, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&warm);
    board.DumpWBoardDraw(painter, nullptr);  // builds the cache canvas
  }
  QApplication& application = Application();
  RedPen pen;
  CZuzWBoardCtrl board;
};

// One move of the pen and the repaint it asks for, against copying the canvas alone.
void PenMove(benchmark::State& state) {
  Drawn drawn;
  QImage screen(kBoard, QImage::Format_ARGB32_Premultiplied);
  QPointF at(900, 500);
  drawn.board.OnWBoardPaintStart(0, at, &drawn.board, nullptr);
  int i = 0;
  // A move repaints what the stroke's newest points cover, as the toolkit clips a paint to its update.
  const auto dirty = [&] { return QRect(900 + (i % 400) - 30, 500 - 30, 60, 60); };
  const auto ours = [&] {
    QPointF next(900 + (i % 400), 500 + (i % 7));
    ++i;
    drawn.board.OnWBoardPaintPath(0, next, &drawn.board, nullptr);
    QPainter painter(&screen);
    painter.setClipRect(dirty());
    drawn.board.DumpWBoardDraw(painter, nullptr);
  };
  const auto copy = [&] {
    QPainter painter(&screen);
    painter.setClipRect(dirty());
    drawn.board.CopyDrawCacheTo(painter, kBoard, nullptr);
  };
  test_support::CompareWithPeer(state, 5, ours, copy);
}
BENCHMARK(PenMove)->Iterations(100);

// One eraser move over the page that erases nothing, so the page stays the same; the peer paints one stroke.
void EraserMove(benchmark::State& state) {
  Drawn drawn;
  drawn.pen.tool = Zuz::ZuzWboard::TEID_Eraser;
  drawn.board.DoOperator(0, Zuz::ZuzWboard::TEID_Eraser, 0);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  drawn.board.mousePressEvent(&drawn.board, &press);
  QImage screen(kBoard, QImage::Format_ARGB32_Premultiplied);
  WBoardElements elements;
  drawn.board.CurrentList()->GetPureDrawElemList(elements);
  QSize size = kBoard;
  int i = 0;
  // Moves of 16 pixels along the left edge, where no stroke lies: each tests 2 to 3 points against every stroke.
  const auto ours = [&] {
    const QPointF at(5, 5 + 16 * (i++ % 60));
    QMouseEvent move(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    drawn.board.mouseMoveEvent(&drawn.board, &move);
  };
  const auto paint = [&] {
    QPainter painter(&screen);
    elements.first()->Paint(painter, size);
  };
  test_support::CompareWithPeer(state, 5, ours, paint);
  WBoardElements after;
  drawn.board.CurrentList()->GetPureDrawElemList(after);
  if (after.size() != kStrokes) state.SkipWithError("the eraser met a stroke");
}
BENCHMARK(EraserMove)->Iterations(50);

// Loading the saved document against the toolkit's parse of each of its pages.
void Load(benchmark::State& state) {
  Drawn drawn;
  QString text;
  drawn.board.GetWboradContentString(text);
  QStringList pages;
  for (int at = text.indexOf("<Page"); at >= 0; at = text.indexOf("<Page", at + 1))
    pages << text.mid(at, text.indexOf("</Page>", at) + 7 - at);
  CZuzWBoardCtrl loaded;
  loaded.resize(kBoard);
  loaded.OpenWBoard(true);
  const auto ours = [&] { loaded.LoadWboardContent(text); };
  const auto parse = [&] {
    for (const QString& page : pages) {
      QDomDocument document;
      document.setContent(page);
    }
  };
  test_support::CompareWithPeer(state, 1, ours, parse);
}
BENCHMARK(Load)->Iterations(5);

}  // namespace
