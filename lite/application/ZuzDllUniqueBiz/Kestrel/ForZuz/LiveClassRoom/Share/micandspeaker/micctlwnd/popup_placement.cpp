/*
 * Computes a pop-up's top left corner in global coordinates, without moving anything.
 */
#include "lite/application/ZuzDllUniqueBiz/Kestrel/ForZuz/LiveClassRoom/Share/micandspeaker/micctlwnd/popup_placement.h"

#include <QWidget>

namespace Zuz::PopupPlacement {

namespace {
constexpr int kGapAbove = 10;
}  // namespace

QPoint AboveAnchor(const QWidget& anchor, QSize popup, int windowRight, int shift) {
  const QPoint corner = anchor.mapToGlobal(QPoint(0, 0));
  // A right coordinate is inclusive, hence the + 1: with the edge at 1919 and the button at 1700
  // there is room for 220 pixels.
  const bool fitsToTheRight = windowRight - corner.x() + 1 >= popup.width();
  // Otherwise the pop-up's right edge is lined up with the button's; the shift applies either way.
  const int x = fitsToTheRight ? corner.x() - shift : corner.x() + anchor.width() - popup.width() - shift;
  return {x, corner.y() - popup.height() - kGapAbove};
}

}  // namespace Zuz::PopupPlacement
