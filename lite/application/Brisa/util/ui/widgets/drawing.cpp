/*
 * Paints simple shapes and backgrounds with Qt: QR codes, plain widget backgrounds, round pictures
 * and notification dots. The functions keep no state; a dot belongs to the parent it is put on.
 */
#include "lite/application/Brisa/util/ui/widgets/drawing.h"

#include <qrencode.h>

#include <QPainter>
#include <QWidget>
#include <memory>

#include "lite/framework/edubase/edudebug/check.h"

namespace Zuz::UIUtil {

bool DrawQRCodeToImg(QImage& image, const QString& text, const QColor& modules, const QColor& background) {
  // Version 1 is the smallest symbol allowed, and longer text gets a larger one. Without a result,
  // as for text that is too long, the image stays untouched.
  const std::unique_ptr<QRcode, decltype(&QRcode_free)> qrc(
      QRcode_encodeString(text.toUtf8().constData(), 1, QR_ECLEVEL_H, QR_MODE_8, true), QRcode_free);
  ZUZ_REQUIRE(qrc, false);
  // The side may be a fraction, so that the code spans the whole width: 21 modules on 100 pixels
  // take about 4.76 each.
  const double side = static_cast<double>(image.width()) / qrc->width;
  QPainter painter(&image);
  painter.fillRect(0, 0, image.width(), image.width(), background);
  for (int row = 0; row < qrc->width; ++row) {
    for (int column = 0; column < qrc->width; ++column) {
      // The lowest bit of a module's byte is its colour; the other bits describe its role in the
      // symbol.
      const bool dark = qrc->data[row * qrc->width + column] & 1;
      if (dark) painter.fillRect(QRectF(column * side, row * side, side, side), modules);
    }
  }
  return true;
}

void SetWidgetBackground(QWidget* pWidget, const QColor& color) {
  ZUZ_REQUIRE(pWidget);
  QPalette palette;
  palette.setColor(pWidget->backgroundRole(), color);
  pWidget->setPalette(palette);
  // Without this, a child widget would not paint the palette's colour.
  pWidget->setAutoFillBackground(true);
}

QPixmap ZuzWidget::GenerateRoundPixmap(const QPixmap& source, int radius) {
  if (source.isNull() || radius <= 0) return {};
  QPixmap round(2 * radius, 2 * radius);
  round.fill(Qt::transparent);
  QPixmap texture = source.scaled(round.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  // The scaled copy may carry the source's pixel ratio. With 1, each texture pixel meets one pixel
  // of the circle.
  texture.setDevicePixelRatio(1);
  // A filled shape has a smooth edge, which a clip path has not.
  QPainter painter(&round);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(texture);
  painter.drawEllipse(round.rect());
  painter.end();
  return round;
}

QWidget* ZuzWidget::CreateRedPointToWidgetTopRight(QWidget* parent) {
  constexpr int kInset = 2;
  QWidget* point = CreateRedPointToWidgetPos(parent, {});
  // The dot's width is known only once it has been shown. In a parent 100 wide, a dot of 8 goes to
  // x = 90. It does not follow later resizing.
  if (point) point->move(parent->width() - point->width() - kInset, kInset);
  return point;
}

QWidget* ZuzWidget::CreateRedPointToWidgetPos(QWidget* parent, QPoint position) {
  ZUZ_REQUIRE(parent, nullptr);
  auto* point = new QWidget(parent);
  point->setObjectName("widget ZuzRedPoint");
  point->show();  // The style sheet now gives it its size.
  point->move(position);
  return point;
}

}  // namespace Zuz::UIUtil
