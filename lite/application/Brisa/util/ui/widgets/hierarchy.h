#pragma once

#include <functional>

class CCoreControllerBase;
class QAbstractButton;
class QWidget;

// A widget's place among the others, and its state.
namespace Zuz::UIUtil {

// The nearest root window frame around the widget, or else its top-level window.
QWidget* GetWidgetRootWin(QWidget* pItem);
void SetWidgetRootWinFocus(QWidget* pItem);
void SetNativeWindowTopMost(QWidget* widget, bool topMost);

// At any distance, also across windows.
bool IsParentOfWidget(QWidget* parent, QWidget* child);
void ForEachButtonInParent(QWidget* pParent, const std::function<void(QAbstractButton*)>& function);

// The widget ends up hidden.
void MoveSelfToNewParentWidget(QWidget* self, QWidget* newParent, bool addToLayout);
inline void MoveFrameTo(QWidget* self, QWidget* newParent, bool addToLayout) {
  MoveSelfToNewParentWidget(self, newParent, addToLayout);
}
void RemoveSelfFromParentWidget(QWidget* self);
void DestroyAllChidFrameOfStackPanel(QWidget* panel);

bool IsFrameHidden(QWidget* pFrame);
bool IsFrameEnabled(QWidget* pFrame);
void SetRetainSizeWhenWidgetHidden(QWidget* widget);
// The frame stays disabled if the controller dies first. With `mouseOnly` it still looks enabled.
void DisableAndEnableFrame(CCoreControllerBase* controller, QWidget* pTarget, int durationMs, bool mouseOnly);

namespace ZuzWidget {
// In its parent or, for a window, on the screen under the pointer.
void MoveWidgetToCenter(QWidget* target);
}  // namespace ZuzWidget

namespace ZuzClassRoomZorderHelperForStu {
// The student's tools keep the order in which they were made.
inline void BringToolFrameToTop(QWidget*) {}
}  // namespace ZuzClassRoomZorderHelperForStu

}  // namespace Zuz::UIUtil
