#include "lite/application/ZuzDllUniqueBiz/Kestrel/AppStyle/app_style.h"

#include <QApplication>
#include <QPointer>
#include <QStyleFactory>
#include <QWidget>

#include "lite/application/ZuzDllUniqueBiz/Kestrel/AppStyle/coloured_styles.h"
#include "lite/framework/edubase/edudebug/check.h"

namespace Zuz::Style {
namespace {

// The application object takes the style that is set on it, and deletes it when it ends.
template <class Style>
CColouredStyle* Singleton() {
  static QPointer<Style> style;
  if (!style) style = new Style;
  return style;
}

void SendStyleChange(QWidget& widget) {
  QEvent change(QEvent::StyleChange);
  QApplication::sendEvent(&widget, &change);
}

void ApplyNativeStyle(QWidget& widget, bool forceUpdate) {
  // Where the toolkit lacks that style, the null puts the widget back under the application's.
  static QStyle* const native = QStyleFactory::create("WindowsVista");
  widget.setStyleSheet({});
  widget.style()->unpolish(&widget);
  widget.setStyle(native);
  if (forceUpdate) ForceUpdateWidgetStyleSheet(&widget, true);
  widget.style()->polish(&widget);
}

void Apply(QWidget& widget, CColouredStyle* style) {
  widget.style()->unpolish(&widget);
  widget.setStyle(style);
  widget.setStyleSheet(style->StyleSheet());
  SendStyleChange(widget);
  widget.style()->polish(&widget);
}

}  // namespace

QStyle* GetDefaultStyle() { return Singleton<CDefaultStyle>(); }
QStyle* GetDarkStyle() { return Singleton<CDarkStyle>(); }
QStyle* GetBlueStyle() { return Singleton<CBlueStyle>(); }

void SetupDefaultStylePalette(QPalette& palette) { GetDefaultStyle()->polish(palette); }
void SetupDarkStylePalette(QPalette& palette) { GetDarkStyle()->polish(palette); }

void SetupWidgetStyle(QWidget* widget, ZuzStyleType type, bool forceUpdate) {
  ZUZ_REQUIRE(widget);
  switch (type) {
    case NativeStyle:
      return ApplyNativeStyle(*widget, forceUpdate);
    case DefaultStyle:
      return Apply(*widget, Singleton<CDefaultStyle>());
    case DarkStyle:
      return Apply(*widget, Singleton<CDarkStyle>());
    case BlueStyle:
      return Apply(*widget, Singleton<CBlueStyle>());
  }
  ZUZ_FAULT();
}

void ForceUpdateWidgetStyleSheet(QWidget* widget, bool recursive) {
  ZUZ_REQUIRE(widget);
  if (recursive && widget->testAttribute(Qt::WA_WState_Polished)) {
    for (QWidget* child : widget->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      ForceUpdateWidgetStyleSheet(child, true);
  }
  widget->style()->unpolish(widget);
  widget->style()->polish(widget);
  SendStyleChange(*widget);
  widget->update();
  widget->updateGeometry();
}

}  // namespace Zuz::Style
