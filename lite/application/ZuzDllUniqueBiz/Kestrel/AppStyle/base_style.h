#pragma once

#include <QProxyStyle>

// The toolkit's Fusion style with the drawing rules that all our styles share: overlays on buttons, and icons scaled
// to the screen. Brisa's util/ui/properties.h names the properties through which a button steers them.
class CZuzBaseStyle : public QProxyStyle {
  Q_OBJECT

 public:
  CZuzBaseStyle() : QProxyStyle("Fusion") {}

  void drawItemPixmap(QPainter* painter, const QRect& rect, int alignment, const QPixmap& pixmap) const override;
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override;
};

namespace Zuz::Style::Framework {

void AfterStyleDrawControl(bool isDarkBackground, QStyle::ControlElement element, const QStyleOption* option,
                           QPainter* painter, const QWidget* widget);
// The widget may be null.
void OnStyleDrawPixmat(QWidget* widget, QPainter* painter, const QRect& rect, int alignment, const QPixmap& pixmap);

}  // namespace Zuz::Style::Framework
