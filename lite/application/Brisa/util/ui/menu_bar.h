#pragma once

class QAction;
class QKeySequence;
class QMenu;
class QMenuBar;
class QString;
class QWidget;

QAction* CreateActionForEditMenu(QMenu* pMenu, const QString& text, const QKeySequence& shortcut);

namespace Zuz::UIUtil::ZuzWidget {

// A pop-up menu whose clicks are reported and which screen shares leave out. A submenu is never deleted on close.
QMenu* CreateZuzMenu(QWidget* parent, bool deleteOnClose);

QMenu* CreateEditMenuToMenuBarForMac(QMenuBar* menuBar);
// The menu bar that all windows share. Only a desktop with a global menu shows it.
void CreateAppSharedTopMenuBarForMac();

}  // namespace Zuz::UIUtil::ZuzWidget
