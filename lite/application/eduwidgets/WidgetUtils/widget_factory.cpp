/*
 * Makes this library's widgets from a class name by exact, case-sensitive comparison, then gives
 * the result the object name asked for. Supporting another class takes one more line in Create().
 */
#include "lite/application/eduwidgets/WidgetUtils/widget_factory.h"

#include "lite/application/eduwidgets/ZuzRootWindow/root_window.h"
#include "lite/application/eduwidgets/controller/delegate_widget.h"
#include "lite/application/eduwidgets/controller/web_ctrl_widget.h"
#include "lite/framework/edubase/edudebug/check.h"

namespace Huxa {
namespace {

QWidget* Create(const QString& className, QWidget* parent) {
  if (className == "CZuzRootWindowWidget") return new CZuzRootWindowWidget(parent);
  if (className == "ZuzDelegateWidget") return new ZuzDelegateWidget(parent);
  if (className == "ZuzControllerWidget") return new ZuzControllerWidget(parent);
  if (className == "ZuzWebCtrlWidget") return new ZuzWebCtrlWidget(parent);
  // This one is made in code only.
  if (className == "ZuzTransparentWindowWidget") ZUZ_FAULT();
  // An unknown name is no error here, so CreateZuzWidgets() has to test the pointer before it sets
  // the object name.
  return nullptr;
}

}  // namespace

QWidget* CreateZuzWidgets(const QString& className, QWidget* parent, const QString& objectName) {
  QWidget* widget = Create(className, parent);
  if (widget) widget->setObjectName(objectName);
  return widget;
}

}  // namespace Huxa
