#include "lite/application/ZuzDllUniqueBiz/Kestrel/AppStyle/base_style.h"

#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>
#include <QToolButton>
#include <optional>

#include "lite/application/Brisa/util/ui/properties.h"
#include "lite/application/Brisa/util/ui/widgets/scaling.h"
#include "lite/framework/edubase/edudebug/debug.h"

using namespace Zuz::QTProperty;

namespace {

constexpr int kDarkestLightRed = 112;
constexpr int kWidestIconOverlayButton = 99;
constexpr int kSmallButtonSide = 16;
constexpr int kOverlayRadius = 2;
constexpr char kScaleCountProperty[] = "__scaleImageCount";
constexpr unsigned kScalesBeforeWarning = 1000;

bool IsSet(const QWidget& widget, const char* property) { return widget.property(property).toBool(); }

QColor ColourOr(const QWidget& widget, const char* property, const QColor& fallback) {
  const QVariant value = widget.property(property);
  return value.isValid() ? value.value<QColor>() : fallback;
}

QColor White(int alpha) { return {255, 255, 255, alpha}; }
QColor Black(int alpha) { return {0, 0, 0, alpha}; }

QRect OverlayArea(const QRect& rect, const QWidget& widget) {
  const auto* tool = qobject_cast<const QToolButton*>(&widget);
  if (tool && tool->toolButtonStyle() == Qt::ToolButtonTextUnderIcon && rect.width() <= kWidestIconOverlayButton) {
    const QSize icon = tool->iconSize();
    return {rect.x() + (rect.width() - icon.width()) / 2 - 4, rect.y(), icon.width() + 8, icon.height() + 4};
  }
  const int inset = rect.width() > kSmallButtonSide && rect.height() > kSmallButtonSide ? 2 : 1;
  return rect.adjusted(inset, inset, -inset, -inset);
}

std::optional<QColor> OverlayColour(bool dark, QStyle::State state, const QWidget& widget) {
  if (!state.testFlag(QStyle::State_Enabled)) {
    if (IsSet(widget, NoBlendForgroundWhenDisable)) return std::nullopt;
    return ColourOr(widget, Color_ForgroundColorWhenDisable, dark ? Black(120) : White(120));
  }
  if (state.testFlag(QStyle::State_Sunken) && !IsSet(widget, NoPushBackgroundWhenMouseDown)) {
    if (!QApplication::mouseButtons().testFlag(Qt::LeftButton)) return std::nullopt;
    return dark ? White(40) : Black(35);
  }
  if (state.testFlag(QStyle::State_On) && IsSet(widget, PushBackgroundWhenStateOn))
    return ColourOr(widget, Color_PushBackgroundWhenStateOn, dark ? White(40) : Black(30));
  if (state.testFlag(QStyle::State_MouseOver) && !IsSet(widget, NoPushBackgroundWhenHover))
    return dark ? White(70) : Black(20);
  return std::nullopt;
}

void DrawButtonOverlay(bool dark, const QStyleOption& option, QPainter& painter, const QWidget& widget) {
  const std::optional<QColor> colour = OverlayColour(dark, option.state, widget);
  if (!colour) return;
  QPainterPath path;
  path.addRoundedRect(OverlayArea(option.rect, widget), kOverlayRadius, kOverlayRadius);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillPath(path, *colour);
  painter.restore();
}

void OutlineSelectedMenuItem(const QStyleOption* option, QPainter& painter) {
  const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
  if (!item || item->menuItemType != QStyleOptionMenuItem::Normal) return;
  if (!item->state.testFlag(QStyle::State_Enabled) || !item->state.testFlag(QStyle::State_Selected)) return;
  painter.save();
  painter.setPen(item->palette.color(QPalette::Highlight));
  painter.drawRect(QRectF(item->rect).adjusted(0.5, 0.5, -0.5, -0.5));
  painter.restore();
}

bool KeepsIconUnscaled(const QWidget* widget) {
  const auto* tool = qobject_cast<const QToolButton*>(widget);
  if (!tool || !tool->isEnabled()) return false;
  if (tool->isChecked() && !IsSet(*tool, NoIconSelectIconEffect)) return true;
  return tool->underMouse() && !IsSet(*tool, NoIconLighterWhenHover);
}

// Scaling at every paint is wasteful. These three are known to do it, and are small.
void CountScaling(QWidget* widget, QSize from, QSize to) {
  static const QStringList kExempt = {"loadingAnimate", "helperInfoIcon", "VykZuz_SysWin_TitleIcon"};
  if (!widget || kExempt.contains(widget->objectName())) return;
  const unsigned count = widget->property(kScaleCountProperty).toUInt() + 1;
  widget->setProperty(kScaleCountProperty, count);
  if (count % kScalesBeforeWarning != 0) return;
  ZUZ_INFO("[性能警告]scale widget[{}] pixmap: {}x{} to {}x{} count:{}", widget->objectName(), from.width(),
           from.height(), to.width(), to.height(), count);
}

QRect AlignedRect(const QPixmap& pixmap, const QRect& rect, int alignment) {
  return QStyle::alignedRect(QApplication::layoutDirection(), Qt::Alignment(alignment),
                             pixmap.size() / pixmap.devicePixelRatio(), rect);
}

void DrawAligned(QPainter& painter, const QPixmap& pixmap, const QRect& rect, int alignment) {
  const QRect aligned = AlignedRect(pixmap, rect, alignment);
  const QRect visible = aligned.intersected(rect);
  painter.drawPixmap(visible.topLeft(), pixmap,
                     QRect(visible.topLeft() - aligned.topLeft(), visible.size() * pixmap.devicePixelRatio()));
}

}  // namespace

void Zuz::Style::Framework::AfterStyleDrawControl(bool isDarkBackground, QStyle::ControlElement element,
                                                  const QStyleOption* option, QPainter* painter,
                                                  const QWidget* widget) {
  if (element == QStyle::CE_PushButton || element == QStyle::CE_ToolButtonLabel) {
    DrawButtonOverlay(isDarkBackground, *option, *painter, *widget);
  } else if (element == QStyle::CE_MenuItem) {
    OutlineSelectedMenuItem(option, *painter);
  }
}

void Zuz::Style::Framework::OnStyleDrawPixmat(QWidget* widget, QPainter* painter, const QRect& rect, int alignment,
                                              const QPixmap& pixmap) {
  if (pixmap.isNull()) return;
  const qreal scale = UIUtil::GetDPIScaleValue(widget);
  const QSize wanted = AlignedRect(pixmap, rect, alignment).intersected(rect).size() * scale;
  if (KeepsIconUnscaled(widget) || pixmap.size() == wanted) return DrawAligned(*painter, pixmap, rect, alignment);
  if (wanted.isEmpty()) return;

  CountScaling(widget, pixmap.size(), wanted);
  QPixmap scaled = pixmap.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  scaled.setDevicePixelRatio(scale);
  DrawAligned(*painter, scaled, rect, alignment);
}

void CZuzBaseStyle::drawItemPixmap(QPainter* painter, const QRect& rect, int alignment, const QPixmap& pixmap) const {
  ZUZ_REQUIRE(painter);
  Zuz::Style::Framework::OnStyleDrawPixmat(dynamic_cast<QWidget*>(painter->device()), painter, rect, alignment, pixmap);
}

void CZuzBaseStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                  const QWidget* widget) const {
  if (element == PE_PanelButtonCommand) {
    if (!ZUZ_ASSERT(painter)) return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(QColor(0x666666), 1.5));
    painter->drawRoundedRect(QRectF(option->rect).adjusted(0.5, 0.5, -1, -0.5), 4, 4);
    return painter->restore();
  }
  if (element == PE_PanelMenu && widget) {
    // The list hangs below its box, where Fusion would lay it over the box.
    if (const auto* box = qobject_cast<QComboBox*>(widget->parentWidget()))
      const_cast<QWidget*>(widget)->move(box->mapToGlobal({0, box->height() + 1}));
  }
  QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void CZuzBaseStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const {
  QProxyStyle::drawControl(element, option, painter, widget);
  if (!widget) return;
  const bool dark = widget->palette().color(widget->backgroundRole()).red() < kDarkestLightRed;
  Zuz::Style::Framework::AfterStyleDrawControl(dark, element, option, painter, widget);
}
