#pragma once

#include <QMargins>
#include <QSize>

class QWidget;

// Both last for the widget's life.
namespace Zuz::UIUtil::Drag {

// The left button moves the widget, grasped inside the margins. A child stays within its parent.
void EnableDragMove(QWidget* pSrc, QMargins margins = {});
// The left button resizes the widget, grasped within the margins. Corners keep the ratio, if one is given.
void EnableDragSizing(QWidget* pSrc, QMargins ResizngArea, QSize ratio = {0, 0});

}  // namespace Zuz::UIUtil::Drag
