#include <QApplication>
#include <QPainter>
#include <QPixmap>

#include "lite/application/Brisa/ZuzWidgets/WBoard/zuz_wboard_ctrl.h"

// A document of any bytes loads without harm, and the board paints whatever was read of it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static int argc = 1;
  static char* argv[] = {program_invocation_name, nullptr};
  // Kept to the end of the process, as the widgets' own exit handlers expect.
  [[maybe_unused]] static QApplication* application = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  CZuzWBoardCtrl board;
  board.resize(320, 180);
  board.LoadWboardContent(QString::fromUtf8(reinterpret_cast<const char*>(data), int(size)));
  QPixmap canvas(320, 180);
  QPainter painter(&canvas);
  for (unsigned page : {0u, 1u, 2u}) {
    board.SetCurrentPPTPage(page);
    board.DumpWBoardDraw(painter, nullptr);
  }
  return 0;
}
