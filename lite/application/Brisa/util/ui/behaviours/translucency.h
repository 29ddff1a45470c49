#pragma once

class QWidget;

namespace Zuz::UIUtil {

// Lets what lies behind a window show where the window paints nothing. Without a compositing manager, where that would
// be black, the window is cut to the shape of what it paints.
void MakeWindowTranslucent(QWidget* window);

}  // namespace Zuz::UIUtil
