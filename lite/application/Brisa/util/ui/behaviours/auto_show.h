#pragma once

#include "lite/framework/edubase/base/function.h"

class QAbstractButton;
class QWidget;

// Ties a pop-up's visibility to a button, for as long as the button lives.
namespace Zuz::UIUtil {

namespace AutoShow {

// Showing a widget as the pointer enters hides all the other widgets that were given to ShowWhen.
enum ShowCondiction : int {
  ShowOnHover = 0,
  ShowOnEnter = 1,
  HideOnEnter = 2,
  ShowWithButton = 3,
  ShowWithoutButton = 4,
  ShowOnPress = 5,
  ShowOnPressOrEnter = 6,
  NotifyOnEnter = 7,  // Needs no widget. The callback's flag tells whether the button is disabled.
};

using Callback = CZuzFunction<void(QWidget* button, QWidget* widget, bool shown)>;
void ShowWhen(QWidget* ptrButton, QWidget* showWidget, ShowCondiction condition, Callback callback = {});

}  // namespace AutoShow

namespace AutoSync {

// Any other value synchronises nothing.
enum SyncState : int { SyncBoth = 0 };

// The button is checked exactly while the widget is shown, whichever of them changes.
using Callback = CZuzFunction<void(QAbstractButton* button, QWidget* widget, bool shown)>;
void SyncWith(QAbstractButton* button, QWidget* showHide, SyncState state = SyncBoth, Callback callback = {});

}  // namespace AutoSync

}  // namespace Zuz::UIUtil
