/*
 * Converts lengths and rectangles by a screen's pixel ratio, taken from the widget's screen or
 * else from the primary one.
 */
#include "lite/application/Brisa/util/ui/widgets/scaling.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

namespace Zuz::UIUtil {
namespace {

float ScaleOf(const QScreen* screen) {
  return screen && screen->devicePixelRatio() > 0 ? static_cast<float>(screen->devicePixelRatio()) : 1.0f;
}

}  // namespace

float GetDPIScaleValue(QWidget* widget) {
  if (widget && widget->screen()) return ScaleOf(widget->screen());
  // Read once, at the first call without a widget's screen, and then kept until the program ends.
  static const float desktopScale = ScaleOf(QApplication::primaryScreen());
  return desktopScale;
}

int DPIScale(int value) { return static_cast<int>(value * GetDPIScaleValue()); }

QRect GetDPIScaleRect(QRect rect, QWidget* widget) {
  const auto scaled = [scale = GetDPIScaleValue(widget)](int value) { return static_cast<int>(value * scale); };
  // At a scale of 1.5, 11 becomes 16.
  return {scaled(rect.x()), scaled(rect.y()), scaled(rect.width()), scaled(rect.height())};
}

QRect GetDPIUnScaleRect(QRect rect, QWidget* widget) {
  const double scale = GetDPIScaleValue(widget);
  // At a scale of 1.5, 11 becomes 7.
  return {rect.topLeft() / scale, rect.size() / scale};
}

}  // namespace Zuz::UIUtil
