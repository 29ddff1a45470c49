#pragma once

#include <QRect>
#include <QString>

namespace Zuz::UIUtil {

namespace BusyCorsor {
void BusyForTimeMS(int milliseconds);
}

namespace LoadingWnd {
// Returns the window's id. The colour is 0xRRGGBB.
unsigned ShowLoadingWnd(const QRect& rect, const QString& text, unsigned background, bool showProgress);
void HideLoadingWnd(unsigned id);
}  // namespace LoadingWnd

}  // namespace Zuz::UIUtil
