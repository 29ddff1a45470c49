/*
 * Draws a square panel that follows the pointer inside its parent, the overlay. onPostionChange
 * takes the pointer in widget units, keeps it in device pixels for looking into the screen image,
 * and moves the panel; onSizeChange stores the numbers to print. paintEvent reads both and layers
 * the enlarged patch, the cross-hair, the borders and two lines of text over a translucent ground.
 * The scale is read once, in the constructor.
 */
#include "lite/application/Brisa/module/ScreenCut/cutscreenshot/cut_amplifier.h"

#include <QPainter>
#include <cmath>

#include "lite/application/Brisa/module/ScreenCut/cutscreenshot/cut_common_helper.h"
#include "lite/application/Brisa/util/ui/widgets/scaling.h"
#include "lite/framework/edubase/edudebug/format.h"

namespace {

// Sizes on a desktop 1080 pixels high; they grow with its height.
constexpr float kPanelSide = 122;
constexpr float kZoomHeight = 90;
// The patch around the pointer, in device pixels: 15 to its left, 14 to its right, 11 above and 10 below.
constexpr int kPatchLeft = 15, kPatchRight = 14, kPatchAbove = 11, kPatchBelow = 10;
// Where the panel sits from the pointer.
constexpr int kBesidePointer = 4;
constexpr int kBelowPointer = 26;
const QColor kBackground(0, 0, 0, 160);
const QColor kCrossHair(0, 180, 255, 180);

}  // namespace

CutAmplifier::CutAmplifier(QSharedPointer<QPixmap> screenImage, QWidget* parent)
    : QWidget(parent),
      panelSide_(int(CutCommonHelper::getWindowHeightMultiplyingPower() * kPanelSide)),
      zoomHeight_(int(CutCommonHelper::getWindowHeightMultiplyingPower() * kZoomHeight)),
      screenImage_(std::move(screenImage)) {
  setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint);
  setMouseTracking(true);
  setFixedSize(panelSide_, panelSide_);
  hide();
  scale_ = Zuz::UIUtil::GetDPIScaleValue(this);
}

void CutAmplifier::onSizeChange(int w, int h) { selectionSize_ = QSize(w, h); }

void CutAmplifier::onPostionChange(int x, int y) {
  cursorPixel_ = QPoint(int(std::ceil(x * scale_)), int(std::ceil(y * scale_)));
  raise();
  const QWidget* overlay = parentWidget();
  const int overlayWidth = overlay ? overlay->width() : 0;
  const int overlayHeight = overlay ? overlay->height() : 0;
  // The panel flips to the other side when it would cross the overlay's edge. With a 122-wide
  // panel on a 1920-wide overlay, x = 1794 still fits, at 1798, while x = 1795 puts it at 1669.
  const int left = x + width() + kBesidePointer > overlayWidth ? x - width() - kBesidePointer : x + kBesidePointer;
  const int top = y + height() + kBelowPointer > overlayHeight ? y - height() - kBelowPointer : y + kBelowPointer;
  move(left, top);
}

void CutAmplifier::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), kBackground);

  const QWidget* overlay = parentWidget();
  const QSize screen =
      overlay ? QSize(int(std::ceil(overlay->width() * scale_)), int(std::ceil(overlay->height() * scale_))) : QSize();
  const QPoint c = cursorPixel_;
  // The patch is drawn where it fits with a pixel to spare: on a 1920 × 1080 screen, x from 16 to
  // 1904 and y from 12 to 1068. Nearer the edges the plain background shows under the cross-hair.
  if (screenImage_ && c.x() >= kPatchLeft + 1 && c.x() + kPatchRight + 1 < screen.width() && c.y() >= kPatchAbove + 1 &&
      c.y() + kPatchBelow + 1 < screen.height()) {
    // Both corners count, so the patch is 30 by 22 pixels. Fast scaling keeps them as hard-edged
    // blocks, about 4 units each on a 122 × 90 area.
    const QRect patch(QPoint(c.x() - kPatchLeft, c.y() - kPatchAbove),
                      QPoint(c.x() + kPatchRight, c.y() + kPatchBelow));
    const QPixmap zoomed =
        screenImage_->copy(patch).scaled(panelSide_, zoomHeight_, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    painter.drawPixmap(0, 0, zoomed);
  }

  painter.setPen(QPen(kCrossHair, 4));
  painter.drawLine(panelSide_ / 2, 0, panelSide_ / 2, zoomHeight_ - 4);
  painter.drawLine(0, zoomHeight_ / 2, panelSide_, zoomHeight_ / 2);
  painter.setPen(QPen(Qt::white, 2));
  painter.drawRect(QRect(QPoint(2, 2), QPoint(width() - 3, zoomHeight_ - 3)));
  painter.setPen(QPen(Qt::black, 1));
  painter.drawRect(QRect(QPoint(0, 0), QPoint(width() - 2, height() - 2)));

  painter.setPen(Qt::white);
  painter.drawText(QPoint(6, zoomHeight_ + 14),
                   zuzSprintfSafeFmt("{}×{}", selectionSize_.width(), selectionSize_.height()));
  // A single pixel is copied before conversion, which spares turning the whole screen into an
  // image at each paint. A pointer outside the picture gives black.
  const QColor pixel = screenImage_ && screenImage_->rect().contains(c)
                           ? screenImage_->copy(QRect(c, QSize(1, 1))).toImage().pixelColor(0, 0)
                           : QColor(Qt::black);
  painter.drawText(QPoint(6, zoomHeight_ + 27),
                   zuzSprintfSafeFmt("RGB:({},{},{})", pixel.red(), pixel.green(), pixel.blue()));
}
