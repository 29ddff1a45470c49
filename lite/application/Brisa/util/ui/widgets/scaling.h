#pragma once

#include <QRect>

class QWidget;

// Between the toolkit's pixels and the device's. Without a widget, the primary screen's scale serves.
namespace Zuz::UIUtil {

float GetDPIScaleValue(QWidget* widget = nullptr);
// These two truncate.
int DPIScale(int value);
QRect GetDPIScaleRect(QRect rect, QWidget* widget);
// Rounds.
QRect GetDPIUnScaleRect(QRect rect, QWidget* widget);

}  // namespace Zuz::UIUtil
