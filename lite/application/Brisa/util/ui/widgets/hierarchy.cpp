/*
 * Finds widgets in Qt's parent tree, moves them within it and changes their state. Focus goes to
 * the native window of the root that the upward walk finds. Moving to a new parent first detaches
 * the widget from the old parent and its layout. A timed block is undone by a posted task, which
 * must allow for the target having been destroyed.
 */
#include "lite/application/Brisa/util/ui/widgets/hierarchy.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLayout>
#include <QScreen>

#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/framework/edubase/base/posting.h"
#include "lite/framework/edubase/context/core_controller_base.h"
#include "lite/framework/edubase/edudebug/debug.h"
#include "lite/framework/edubase/platform/window_util.h"

namespace Zuz::UIUtil {
namespace {

QRect ScreenAreaUnderPointer() {
  const QScreen* screen = QApplication::screenAt(QCursor::pos());
  // The pointer may be on no screen, for instance while screens are being changed.
  if (!screen) screen = QApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

}  // namespace

QWidget* GetWidgetRootWin(QWidget* pItem) {
  ZUZ_REQUIRE(pItem, nullptr);
  for (QWidget* widget = pItem; widget; widget = widget->parentWidget()) {
    // Tested before isWindow(), so that a root window widget embedded in another window also ends
    // the walk.
    if (qobject_cast<CZuzRootWindowWidget*>(widget)) return widget;
    if (widget->isWindow()) {
      ZUZ_INFO("[UI]窗口使用不规范,非CZuzRootWindowWidget作为窗口:{}", widget->objectName());
      return widget;
    }
  }
  return nullptr;
}

void SetWidgetRootWinFocus(QWidget* pItem) {
  ZUZ_REQUIRE(pItem);
  const QWidget* root = GetWidgetRootWin(pItem);
  // effectiveWinId() does not create a native window, so it is 0 until there is one.
  if (!root || !root->effectiveWinId()) return ZUZ_FAULT();
  BaseLib::PlatformUtil::SetFocus({root->effectiveWinId()});
}

void SetNativeWindowTopMost(QWidget* widget, bool topMost) { BaseLib::PlatformUtil::SetWindowTopmost(widget, topMost); }

bool IsParentOfWidget(QWidget* parent, QWidget* child) {
  ZUZ_REQUIRE(parent && child, false);
  ZUZ_REQUIRE(parent != child, false);
  while (child && child != parent) child = child->parentWidget();
  // The walk stopped either at the parent or at null, beyond the topmost widget.
  return child;
}

void ForEachButtonInParent(QWidget* pParent, const std::function<void(QAbstractButton*)>& function) {
  ZUZ_REQUIRE(pParent);
  // Finds buttons at any depth. The list is made before the first call, so the function must not
  // destroy a button that is still to come.
  for (QAbstractButton* button : pParent->findChildren<QAbstractButton*>()) function(button);
}

void MoveSelfToNewParentWidget(QWidget* self, QWidget* newParent, bool addToLayout) {
  ZUZ_REQUIRE(self);
  // A widget that already has this parent is left as it is, and is not added to the layout either.
  if (self->parentWidget() == newParent) return;
  RemoveSelfFromParentWidget(self);
  if (addToLayout && newParent && newParent->layout()) return newParent->layout()->addWidget(self);
  ZUZ_CHECK(!addToLayout);
  self->setParent(newParent);
}

void RemoveSelfFromParentWidget(QWidget* self) {
  ZUZ_REQUIRE(self);
  if (const QWidget* parent = self->parentWidget(); parent && parent->layout()) parent->layout()->removeWidget(self);
  // From here on no parent owns the widget; the caller must give it a new one or delete it.
  self->setParent(nullptr);
}

// Searches afresh after each deletion, so a child may take siblings with it when it dies. Deletion
// is immediate: do not call this from a handler of one of the children.
void DestroyAllChidFrameOfStackPanel(QWidget* panel) {
  ZUZ_REQUIRE(panel);
  while (auto* child = panel->findChild<QWidget*>({}, Qt::FindDirectChildrenOnly)) delete child;
}

bool IsFrameHidden(QWidget* pFrame) {
  ZUZ_REQUIRE(pFrame, true);
  // Not the opposite of isVisible(): a widget inside a hidden parent need not be hidden itself.
  return pFrame->isHidden();
}

bool IsFrameEnabled(QWidget* pFrame) {
  ZUZ_REQUIRE(pFrame, false);
  return pFrame->isEnabled();
}

void SetRetainSizeWhenWidgetHidden(QWidget* widget) {
  ZUZ_REQUIRE(widget);
  QSizePolicy policy = widget->sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  widget->setSizePolicy(policy);
}

void DisableAndEnableFrame(CCoreControllerBase* controller, QWidget* pTarget, int durationMs, bool mouseOnly) {
  ZUZ_REQUIRE(pTarget);
  const auto setBlocked = [ptrTarget = QPointer(pTarget), mouseOnly](bool blocked) {
    if (!ZUZ_CHECK_POINTER(ptrTarget)) return;
    // Mouse events then go to whatever lies beneath the frame, while the keyboard still reaches
    // it.
    if (mouseOnly) return ptrTarget->setAttribute(Qt::WA_TransparentForMouseEvents, blocked);
    ptrTarget->setDisabled(blocked);
  };
  setBlocked(true);
  BaseLib::Base::PostDelayInMainThread(controller, durationMs, [setBlocked] { setBlocked(false); });
}

void ZuzWidget::MoveWidgetToCenter(QWidget* target) {
  ZUZ_REQUIRE(target);
  // A window moves in screen coordinates, a child in those of its parent. On an area that starts
  // at x = 1920 and is 1920 wide, a window of 800 goes to 2480.
  const QRect area = target->isWindow() ? ScreenAreaUnderPointer() : target->parentWidget()->rect();
  target->move(area.x() + (area.width() - target->width()) / 2, area.y() + (area.height() - target->height()) / 2);
}

}  // namespace Zuz::UIUtil
