#pragma once

#include <QRect>

#include "lite/framework/edubase/base/function.h"

class QWidget;

// Both return at once. The callback runs at the end, unless the frame has been destroyed.
namespace Zuz::UIUtil {

// Moves the frame by 16 pixels: to where it stands now if `slideIn`, else away from there. A window also fades.
void AnimateSlidShowFrame(QWidget* pFrame, bool upward, bool slideIn, bool fadeIn, CZuzFunction<void()> callback = {});
void AnimateChangeWidgetGeometry(QWidget* pFrame, QRect from, QRect to, int durationMS,
                                 CZuzFunction<void()> callback = {});

}  // namespace Zuz::UIUtil
