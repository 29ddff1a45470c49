#include <QPainter>
#include <QPixmap>

#include "lite/application/Brisa/ZuzWidgets/WBoard/zuz_wboard_ctrl.h"
#include "tests/support/qt/application.h"

// A document of any bytes loads without harm, and the board paints whatever was read of it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  test_support::StartQtOffscreen();
  static CZuzWBoardCtrl* board = [] {
    auto* made = new CZuzWBoardCtrl;
    made->resize(320, 180);
    return made;
  }();
  board->LoadWboardContent(QString::fromUtf8(reinterpret_cast<const char*>(data), int(size)));
  QPixmap canvas(320, 180);
  QPainter painter(&canvas);
  board->DumpWBoardDraw(painter, nullptr);
  return 0;
}
