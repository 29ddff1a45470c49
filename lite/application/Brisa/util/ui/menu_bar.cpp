#include "lite/application/Brisa/util/ui/menu_bar.h"

#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>

#include "lite/application/Brisa/util/core/global_context.h"
#include "lite/application/Brisa/util/core/screen_capture.h"
#include "lite/application/Brisa/util/report/data_report.h"
#include "lite/application/Brisa/util/ui/behaviours/translucency.h"
#include "lite/framework/edubase/base/platform_type.h"
#include "lite/framework/edubase/edudebug/check.h"

QAction* CreateActionForEditMenu(QMenu* pMenu, const QString& text, const QKeySequence& shortcut) {
  ZUZ_REQUIRE(pMenu, nullptr);
  QAction* action = pMenu->addAction(text);
  action->setShortcut(shortcut);
  action->setMenuRole(QAction::TextHeuristicRole);
  return action;
}

namespace Zuz::UIUtil::ZuzWidget {
namespace {

void ReportClick(QAction* ptrAction) {
  ZUZ_REQUIRE(ptrAction);
  DataReport::CReport("ClickMenu")
      .Str(1, ptrAction->objectName())
      .Str(2, ptrAction->text())
      .Val(1, ptrAction->isChecked())
      .Submit(Core::GetGoloableController());
}

QString Translated(const char* title) { return QCoreApplication::translate("QCocoaMenuItem", title); }

}  // namespace

QMenu* CreateZuzMenu(QWidget* parent, bool deleteOnClose) {
  auto* menu = new QMenu(parent);
  menu->setAttribute(Qt::WA_DeleteOnClose, deleteOnClose && !qobject_cast<QMenu*>(parent));
  MakeWindowTranslucent(menu);
  menu->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
  if (auto* controller = Core::GetGoloableController())
    QObject::connect(menu, &QMenu::triggered, controller, ReportClick);
  Core::ZuzScreenCapture::AddScreenExcludeWindow(nullptr, menu);
  return menu;
}

QMenu* CreateEditMenuToMenuBarForMac(QMenuBar* menuBar) {
  ZUZ_REQUIRE(menuBar, nullptr);
  QMenu* menu = menuBar->addMenu(Translated("Edit"));
  CreateActionForEditMenu(menu, Translated("Undo Paste"), QKeySequence::Undo);
  CreateActionForEditMenu(menu, Translated("Redo"), QKeySequence::Redo);
  menu->addSeparator();
  CreateActionForEditMenu(menu, Translated("Cut"), QKeySequence::Cut);
  CreateActionForEditMenu(menu, Translated("Copy"), QKeySequence::Copy);
  CreateActionForEditMenu(menu, Translated("Paste"), QKeySequence::Paste);
  menu->addSeparator();
  CreateActionForEditMenu(menu, Translated("Select All"), QKeySequence::SelectAll);
  return menu;
}

void CreateAppSharedTopMenuBarForMac() {
  static QMenuBar* sharedBar = nullptr;  // Lives as long as the process.
  if (sharedBar || !BaseLib::Base::IsCurPlatformType_Mac()) return;
  sharedBar = new QMenuBar;
  sharedBar->setNativeMenuBar(true);
  CreateEditMenuToMenuBarForMac(sharedBar);
}

}  // namespace Zuz::UIUtil::ZuzWidget
